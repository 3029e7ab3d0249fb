#!/usr/bin/env bash
# The window's own controls, played with real key presses under a virtual X
# server, and a recorded run replayed.
#
# Run 1 (recorded): the game speaks the player's language (LANGUAGE=en); a
# bad line of the settings file is skipped with one warning; the player
# resizes the window, beeps the menu at three loudnesses (25%, two
# steps down, muted), takes two screenshots (F12, PrintScreen), starts a new
# round and leaves it, resumes a saved round, switches to another window for
# a while (the game must stand still and fall silent), saves, goes back to the
# menu and closes the window. The settings file then holds the player's own
# lines as they were, with only the changed settings' lines new.
# Then the recording is replayed headless (same final text dump, same saved
# game), and in the window (run 2, in a player's Italian environment), which
# must open as run 1 left it, speak the recording's English, and end by
# itself where run 1 was closed, with the same text dump and saved game.
set -u
export OSTREL_WINDOW_SUPPORT="$(cd "$(dirname "$0")" && pwd)/window_support.sh"
binary=$1
given=$2
work=$3
rm -rf "$work" && mkdir -p "$work/config/ostrel"
for d in game headless replay; do mkdir -p "$work/$d" && cp "$given"/* "$work/$d/"; done
printf '# mine\nvolume=loud\nsparkle=3\n' >"$work/config/ostrel/ostrel.conf"
export XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures"
export SDL_AUDIODRIVER=disk SDL_VIDEODRIVER=x11
fail() { echo "FAIL: $*"; exit 1; }

SDL_DISKAUDIOFILE="$work/audio1.raw" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  work=$1
  LANGUAGE=en "$0" --dir "$work/game" --window-width 640 --record "$work/rec.txt" \
      --text-dump "end:$work/window.txt" >"$work/out1.txt" 2>&1 &
  pid=$!
  source "$OSTREL_WINDOW_SUPPORT"
  win=$(wait_for_window $pid) || exit 1
  xmessage -geometry 120x40+880+700 elsewhere & other_pid=$!
  xdotool windowsize "$win" 800 600
  wait_until 5 geometry_is "$win" 800x600 || exit 1
  k() { xdotool windowfocus "$win" key "$@"; }
  now() { date +%s.%N; }
  k Return; sleep 1; k x; sleep 3.5              # processor screen, title, the menu
  k Return; sleep 0.8                            # a beep at 25%
  k minus; k KP_Subtract; wait_until 5 title_has "$win" "volume 5%" || exit 1
  k Return; sleep 0.8                            # at 5%
  k F10; wait_until 5 title_has "$win" "sound off" || exit 1
  k Return; sleep 0.8; k F10                     # muted, then back at 5%
  k F12; wait_until 5 lines_with "$work/out1.txt" "^ostrel: screenshot" 1 || exit 1
  k Print; wait_until 5 lines_with "$work/out1.txt" "^ostrel: screenshot" 2 || exit 1   # two of the menu
  k space; sleep 4; k Escape; sleep 0.5; k s; sleep 3.5   # a new round, left at once (S: yes in English too)
  # How much sound the device has taken by each moment (it rests while silent,
  # so its file is no clock of its own).
  taken() { echo "$1 $(stat -c %s "$work/audio1.raw")" >>"$work/taken.txt"; }
  k p; sleep 1.5; taken flying; sleep 0.5; k Left; sleep 0.3   # the saved round, in flight
  other=$(xdotool search --name "^xmessage$" | head -n1)
  echo "away $(now)" >>"$work/times.txt"
  taken away
  xdotool windowfocus "$other"
  wait_until 5 title_has "$win" "paused" || exit 1
  taken paused
  sleep 4                                        # a while in the background
  xdotool getwindowname "$win" >"$work/title_away.txt"
  taken back
  echo "back $(now)" >>"$work/times.txt"
  xdotool windowfocus "$win"
  wait_until 5 title_lacks "$win" "paused" || exit 1
  k Right; sleep 0.5; k s; sleep 1; k Escape; sleep 0.5; k s; sleep 3
  kill -TERM $pid                                # closing the window
  wait $pid
  echo $? >"$work/status1.txt"
  kill $other_pid
' "$binary" "$work" || fail "run 1"
[ "$(cat "$work/status1.txt")" = 0 ] || { cat "$work/out1.txt"; fail "run 1 ended with status $(cat "$work/status1.txt")"; }

# One warning for the bad line, naming the file and the line; one line for each screenshot.
[ "$(grep -c "^ostrel: $work/config/ostrel/ostrel.conf:2: bad value 'loud' for volume; the line is skipped\$" "$work/out1.txt")" = 1 ] ||
  { cat "$work/out1.txt"; fail "not one warning for the bad line"; }
shots=$(sed -n 's/^ostrel: screenshot //p' "$work/out1.txt")
[ "$(echo "$shots" | grep -c '\.png$')" = 2 ] || { cat "$work/out1.txt"; fail "not two screenshot lines"; }
for shot in $shots; do
  case "$shot" in "$work/pictures/Ostrel/ostrel-"*.png) ;; *) fail "screenshot $shot not in the pictures folder" ;; esac
  [ "$(identify -format '%wx%h' "$shot")" = 1280x960 ] || fail "screenshot $shot is not 1280x960"
  # The menu: its light cyan, yellow and white texts on black.
  colours=$(convert "$shot" -format %c histogram:info:-)
  for c in '#000000' '#55FFFF' '#FFFF55' '#FFFFFF'; do
    echo "$colours" | grep -qi "$c" || fail "screenshot $shot has no $c"
  done
done
grep -q 'paused while in the background' "$work/title_away.txt" || fail "the title did not say the game stood still: $(cat "$work/title_away.txt")"

# The settings as run 1 left them: the player's size and volume, the
# command line's width not taken for the next run; the player's comment and
# unknown key where they were, the bad line given the new volume, and no line
# for a setting that did not change.
conf="$work/config/ostrel/ostrel.conf"
[ "$(head -n3 "$conf")" = "$(printf '# mine\nvolume=5\nsparkle=3')" ] || { cat "$conf"; fail "the player's lines did not stay"; }
for want in window_width=800 window_height=600; do
  grep -qx "$want" "$conf" || { cat "$conf"; fail "the settings lack $want"; }
done
grep -q -E '^(mute|scaling|focus_pause|fullscreen)=' "$conf" && { cat "$conf"; fail "an unchanged setting was written"; }

# The recording: its time of day, its keys, where the window was closed;
# no key of the port's own (volume, screenshot) in it.
rec="$work/rec.txt"
head -n1 "$rec" | grep -q '^# ostrel recording: time of day ' || fail "no time of day in the recording"
sed -n 2p "$rec" | grep -qx '# ostrel recording: language en' || fail "the recording does not name its language"
grep -q 'Press <Space> to start' "$work/window.txt" || { cat "$work/window.txt"; fail "run 1 did not end in English"; }
tail -n1 "$rec" | grep -q '^# ostrel recording: window closed at ' || fail "no close in the recording"
grep -q -E ' (-|F10|F12|chr:)' "$rec" && { cat "$rec"; fail "a key of the port reached the game"; }
/usr/bin/python3 - "$rec" "$work/times.txt" <<'PY' || exit 1
import sys
keys = [l.split() for l in open(sys.argv[1]) if not l.startswith("#")]
times = dict(l.split() for l in open(sys.argv[2]))
names = [k[1] for k in keys]
left = max(i for i, n in enumerate(names) if n == "Left")
right = names.index("Right", left)
machine = float(keys[right][0]) - float(keys[left][0])
real = float(times["back"]) - float(times["away"]) + 0.6
print("in the background for %.1f s of real time: %.2f s of machine time passed" % (real, machine))
if machine > 1.5 or real < 4:
    sys.exit("machine time went on while the window was in the background")
PY

# The loudness: the menu's 1500 Hz beeps at 25% and 5%, the third silent;
# the speaker silent while the window was in the background, not before.
/usr/bin/python3 - "$work/audio1.raw" "$work/taken.txt" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%df" % (len(data) // 4), data)
rate = 48000
def bursts(lo, hi, quiet=0.002, gap=0.01):
    out, start, last = [], None, None
    for i in range(lo, hi):
        if abs(s[i]) > quiet:
            if start is None or i - last > gap * rate:
                if start is not None: out.append((start, last))
                start = i
            last = i
    if start is not None: out.append((start, last))
    return out
def freq(a, b):
    return sum(1 for i in range(a + 1, b) if s[i - 1] < 0 <= s[i]) * rate / max(b - a, 1)
found = bursts(0, len(s))
# (A loud beep's fading tail lengthens its burst: its pitch is taken over the first 12 ms.)
beeps = [(a, b) for a, b in found if 1300 < freq(a, min(b, a + int(0.012 * rate))) < 1700 and 0.01 < (b - a) / rate < 0.04]
if len(beeps) != 2:
    sys.exit("expected two audible menu beeps, found %d: %s" % (len(beeps), [(a / rate, b / rate) for a, b in found[:10]]))
peaks = [max(abs(v) for v in s[a:b + 1]) for a, b in beeps]
print("menu beeps: %.4f then %.4f (ratio %.1f)" % (peaks[0], peaks[1], peaks[0] / peaks[1]))
if not 3.5 < peaks[0] / peaks[1] < 7:
    sys.exit("two steps down from 25% did not make the beep five times quieter")
if (beeps[1][0] - beeps[0][0]) / rate > 3:
    sys.exit("the beeps are too far apart")
after = bursts(beeps[1][1] + 1, beeps[1][1] + int(1.0 * rate))
if after:
    sys.exit("the muted beep was heard")
# The flight's sound before going to the background, and what the device
# took while the window was there (nothing, or silence).
taken = {k: int(v) // 4 for k, v in (l.split() for l in open(sys.argv[2]))}
before = s[taken["flying"]:taken["away"]]
during = s[taken["paused"]:taken["back"]]
loud_before = max((abs(v) for v in before), default=0)
loud_during = max((abs(v) for v in during), default=0)
print("flight before going to the background: %.4f, while there: %.4f" % (loud_before, loud_during))
if loud_before < 0.003 or loud_during > 0.001:
    sys.exit("the speaker did not fall silent while the window was in the background")
PY

# The recording replayed headless: the same end, screen and saved game.
"$binary" --headless --dir "$work/headless" --keys "$rec" --text-dump "end:$work/headless.txt" >"$work/out_headless.txt" 2>&1
status=$?
[ $status = 0 ] || { cat "$work/out_headless.txt"; fail "the headless replay ended with status $status"; }
cmp "$work/window.txt" "$work/headless.txt" || { diff "$work/window.txt" "$work/headless.txt" | head -20; fail "headless replay: another final screen"; }
cmp -s "$given/salva.dt" "$work/game/salva.dt" && fail "run 1 saved nothing"
for f in salva.dt confil.dt proce.tip masche.tip; do
  cmp "$work/game/$f" "$work/headless/$f" || fail "headless replay: another $f"
done

# Run 2: the recording replayed in the window, which opens as run 1 left it.
SDL_DISKAUDIOFILE="$work/audio2.raw" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  work=$1
  LANGUAGE=it "$0" --dir "$work/replay" --replay "$work/rec.txt" --text-dump "end:$work/replay.txt" \
      >"$work/out2.txt" 2>&1 &
  pid=$!
  source "$OSTREL_WINDOW_SUPPORT"
  win=$(wait_for_window $pid) || exit 1
  wait_until 5 geometry_is "$win" 800x600
  xdotool getwindowgeometry "$win" >"$work/geometry2.txt"
  xdotool getwindowname "$win" >"$work/title2.txt"
  for i in $(seq 1 900); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { echo "the replay did not end"; kill $pid; exit 1; }
  wait $pid
  echo $? >"$work/status2.txt"
' "$binary" "$work" || fail "run 2"
[ "$(cat "$work/status2.txt")" = 0 ] || { cat "$work/out2.txt"; fail "run 2 ended with status $(cat "$work/status2.txt")"; }
grep -q 'Geometry: 800x600' "$work/geometry2.txt" || fail "run 2 did not open at run 1's size: $(cat "$work/geometry2.txt")"
grep -q 'Ostrel - replay' "$work/title2.txt" || fail "the title does not say, in English, it is a replay: $(cat "$work/title2.txt")"
grep -q 'skipped' "$work/out2.txt" && fail "run 2 found a bad line in the settings"
cmp "$work/window.txt" "$work/replay.txt" || { diff "$work/window.txt" "$work/replay.txt" | head -20; fail "window replay: another final screen"; }
for f in salva.dt confil.dt proce.tip masche.tip; do
  cmp "$work/game/$f" "$work/replay/$f" || fail "window replay: another $f"
done
# Run 2 plays at the remembered 5% (the volume keys are not in the recording).
/usr/bin/python3 - "$work/audio1.raw" "$work/audio2.raw" <<'PY' || exit 1
import struct, sys
def first_peak(path):
    data = open(path, "rb").read()
    s = struct.unpack("<%df" % (len(data) // 4), data)
    i = next(i for i, v in enumerate(s) if abs(v) > 0.0005)
    return max(abs(v) for v in s[i:i + 1200])
p1, p2 = first_peak(sys.argv[1]), first_peak(sys.argv[2])
print("first beep: run 1 %.4f, run 2 %.4f" % (p1, p2))
if not 3.5 < p1 / p2 < 7:
    sys.exit("run 2 did not start at the volume run 1 left")
PY
echo "window controls test passed"
