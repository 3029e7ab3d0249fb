#!/usr/bin/env bash
# A journey by game controller buttons alone, in the real window, with A and
# Y swapped by the settings file: the processor screen, the title, a saved
# round resumed, steered with the d-pad held (its repeat) and the stick, the
# controller unplugged and plugged in again, the round saved and left, and
# the farewell from the menu.
set -u
driver=$1
given=$2
work=$3
rm -rf "$work" && mkdir -p "$work/game" "$work/config/ostrel" && cp "$given"/* "$work/game/"
printf 'button.space=y\nbutton.p=a\n' >"$work/config/ostrel/ostrel.conf"  # A and Y swapped
export XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
# No window manager gives the window the keyboard: let the controller reach it anyway.
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
fail() { echo "FAIL: $*"; exit 1; }
timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" "$driver" "$work/game" "$work/keys.txt" >"$work/out.txt" 2>&1
status=$?
[ $status = 0 ] || { cat "$work/out.txt"; fail "the journey ended with status $status (0: the farewell)"; }
grep -q "the line is skipped" "$work/out.txt" && { cat "$work/out.txt"; fail "a binding was refused"; }
keys=$(awk '{print $2}' "$work/keys.txt" | uniq -c | awk '{print $2 ($1 > 1 ? "*" $1 : "")}' | tr '\n' ' ')
echo "keys the game received: $keys"
/usr/bin/python3 - "$work/keys.txt" <<'PY' || exit 1
import re, sys
names = [l.split()[1] for l in open(sys.argv[1])]
text = " ".join(names)
want = r"^Enter Space p (Left )+Right s Esc s Right Space$"
if not re.match(want, text):
    sys.exit("the buttons gave other keys: " + text)
lefts = names.count("Left")
if lefts < 5:
    sys.exit("the held d-pad did not repeat (%d Left)" % lefts)
PY
cmp -s "$given/salva.dt" "$work/game/salva.dt" && fail "the X button saved nothing"
grep -q '^1' "$work/game/confil.dt" || fail "no saved game flagged"
echo "gamepad journey passed"
