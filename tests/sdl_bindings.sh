#!/usr/bin/env bash
# Keys rebound in the settings file, played under openbox: Enter on j, Left
# on a, Space on k and the screenshot on F9; two lines that cannot be taken
# are refused, each with a warning naming its line. The keys given up do
# nothing (Return, Left), F12 is an ordinary key, and the run goes from the
# processor screen through the title to the farewell from the menu.
set -u
export OSTREL_WINDOW_SUPPORT="$(cd "$(dirname "$0")" && pwd)/window_support.sh"
binary=$1
work=$2
rm -rf "$work" && mkdir -p "$work/game" "$work/config/ostrel"
conf="$work/config/ostrel/ostrel.conf"
cat >"$conf" <<'CONF'
# the player's keys
key.enter=j
key.left=a
key.space=k
key.screenshot=F9
key.right=A
key.jump=Space
CONF
export XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
fail() { echo "FAIL: $*"; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  binary=$0 work=$1
  source "$OSTREL_WINDOW_SUPPORT"
  start_openbox || exit 1
  "$binary" --dir "$work/game" --window-width 640 --record "$work/rec.txt" >"$work/out.txt" 2>&1 &
  pid=$!
  win=$(wait_for_window $pid) || exit 1
  sleep 1
  k() { xdotool windowfocus --sync "$win" key "$@"; sleep 0.6; }
  k Return; k j          # the processor screen: Return does nothing now, j confirms
  k x; sleep 3           # the title: any key
  k Left; k a            # the menu: the arrow does nothing, a moves to "Esci al DOS.."
  k F9; k F12            # a screenshot; F12 is an ordinary key the menu passes over
  k k                    # Space: the farewell
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { echo "the keys did not lead to the farewell"; kill $pid; exit 1; }
  wait $pid
  echo $? >"$work/status.txt"
  kill $wm
' "$binary" "$work" || { cat "$work/out.txt"; fail "the run"; }
[ "$(cat "$work/status.txt")" = 0 ] || { cat "$work/out.txt"; fail "the run ended with status $(cat "$work/status.txt")"; }
keys=$(grep -v '^#' "$work/rec.txt" | awk '{print $2}' | tr '\n' ' ')
[ "$keys" = "Enter x Left F12 Space " ] || fail "the game received: $keys"
grep -qx "ostrel: $conf:6: key.right=A: A already stands for left (line 3); the line is skipped" \
  "$work/out.txt" || { cat "$work/out.txt"; fail "no warning for the clashing line 6"; }
grep -qx "ostrel: $conf:7: key.jump=Space: there is no control called 'jump'; the line is skipped" "$work/out.txt" ||
  { cat "$work/out.txt"; fail "no warning for the unknown control on line 7"; }
[ "$(grep -c '^ostrel: screenshot ' "$work/out.txt")" = 1 ] || { cat "$work/out.txt"; fail "not one screenshot, by F9"; }
# The bindings stay in the file as the player wrote them, refused ones too.
for want in "# the player's keys" key.enter=j key.left=a key.space=k key.screenshot=F9 key.right=A key.jump=Space; do
  grep -qx "$want" "$conf" || { cat "$conf"; fail "the settings lost $want"; }
done
echo "bindings test passed"
