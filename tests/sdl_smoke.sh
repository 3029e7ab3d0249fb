#!/usr/bin/env bash
# Starts the real window under a virtual X server and plays it with real key
# presses: the first screen must show in its colours, the window must have
# its icon, the keys must lead through the title and the menu to the
# farewell, and the sound device must receive the farewell's two tones. The
# remembered settings choose English over the environment's Italian. A
# saved game that is a FIFO whose writer stays silent is the read's error stop
# at once, not a window that hangs.
# OSTREL_ICON_SIZE names the icon's size the window must show (default 64 x 64;
# wine gives a Windows program's window the 32 x 32 picture of its icon);
# OSTREL_SMOKE_SCREENSHOT asks for a screenshot (its caller checks where it went);
# OSTREL_SMOKE_SETTINGS names the folder of the window's settings file when it
# is not $XDG_CONFIG_HOME/ostrel (Windows' %APPDATA%\ostrel).
set -u
export OSTREL_ICON_SIZE=${OSTREL_ICON_SIZE:-64 x 64}
export OSTREL_WINDOW_SUPPORT="$(cd "$(dirname "$0")" && pwd)/window_support.sh"
binary=$1
work=$2
rm -rf "$work" && mkdir -p "$work/game"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export SDL_VIDEODRIVER=x11
export XDG_CONFIG_HOME="$work/config"
settings=${OSTREL_SMOKE_SETTINGS:-$work/config/ostrel}
mkdir -p "$settings" && printf 'language=en\n' >"$settings/ostrel.conf"
LANGUAGE=it xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  "$0" --dir "$1/game" --window-width 800 --text-dump "end:$1/end.txt" >"$1/out.txt" 2>&1 &
  pid=$!
  source "$OSTREL_WINDOW_SUPPORT"
  win=$(wait_for_window $pid) || exit 1
  sleep 1.5
  import -window root "$1/shot.png"
  # The window carries the emblem of the game as its icon.
  xprop -id "$win" _NET_WM_ICON | grep -q "Icon ($OSTREL_ICON_SIZE)" || { echo "the window has no icon"; kill $pid; exit 1; }
  # With OSTREL_SMOKE_SCREENSHOT set, a screenshot of the first screen (F12).
  if [ -n "${OSTREL_SMOKE_SCREENSHOT:-}" ]; then xdotool windowfocus "$win" key F12; sleep 1; fi
  # Slow machine, any key on the title, the exit entry of the menu, Space.
  for key in Return x Right space; do
    xdotool windowfocus "$win" key $key
    sleep 1.5
  done
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "the keys did not lead to the farewell"; kill $pid; exit 1; fi
  wait $pid
  status=$?
  [ $status -eq 0 ] || { echo "exit status $status"; cat "$1/out.txt"; exit 1; }
' "$binary" "$work" || exit 1
grep -q '^Thanks for playing Ostrel' "$work/end.txt" || { echo "the farewell is not in English"; cat "$work/end.txt"; exit 1; }
grep -qx 'language=en' "$settings/ostrel.conf" || { echo "the remembered language was lost"; exit 1; }
# The first screen is the text screen with its light-green title on black.
colours=$(convert "$work/shot.png" -format %c histogram:info:- )
echo "$colours" | grep -qi '#000000' || { echo "no black in the window"; exit 1; }
echo "$colours" | grep -qi '#55FF55' || { echo "no light green title in the window"; echo "$colours" | head; exit 1; }
# The farewell: 2200 Hz then 1100 Hz, about 44 ms each, in the captured sound.
python3 - "$work/audio.raw" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%df" % (len(data) // 4), data)
rate = 48000
loud = [i for i, v in enumerate(samples) if abs(v) > 0.02]
if not loud:
    sys.exit("no sound reached the device")
start, end = loud[0], loud[-1]
half = (start + end) // 2
def freq(a, b):
    crossings = sum(1 for i in range(a + 1, b) if samples[i - 1] < 0 <= samples[i])
    return crossings * rate / (b - a)
length_ms = (end - start) * 1000 / rate
f1, f2 = freq(start, half), freq(half, end)
print("farewell: %.0f ms, %.0f Hz then %.0f Hz" % (length_ms, f1, f2))
# (A loaded machine may stretch or squeeze the device's clock a little.)
if not (65 <= length_ms <= 110 and abs(f1 - 2200) < 220 and abs(f2 - 1100) < 110):
    sys.exit("the farewell tones are not 2200 Hz and 1100 Hz of 0.8 ticks each")
PY
# A window asked for larger than the screen opens at the largest size the
# screen holds, and says so.
rm -rf "$work/big" && mkdir -p "$work/big"
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/big/config" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  "$0" --dir "$1/game" --window-width 3000 >"$1/out.txt" 2>&1 &
  pid=$!
  source "$OSTREL_WINDOW_SUPPORT"
  win=$(wait_for_window $pid) || exit 1
  wait_until 5 geometry_is "$win" 1024x768
  xdotool getwindowgeometry "$win" | grep -q "Geometry: 1024x768" ||
    { echo "the large window does not fit the screen"; xdotool getwindowgeometry "$win"; kill $pid; exit 1; }
  kill $pid
  wait $pid
  grep -q "a window of 3000x2250 does not fit on the screen (1024x768): opening it at 1024x768" "$1/out.txt" ||
    { echo "no word of the window that did not fit"; cat "$1/out.txt"; exit 1; }
' "$binary" "$work/big" || exit 1
# The saved game a FIFO whose writer never writes, resumed in a replayed run.
rm -rf "$work/fifo" && mkdir -p "$work/fifo"
"$binary" --headless --until 0 --dir "$work/fifo/game" >/dev/null
printf '1\r\n' >"$work/fifo/game/confil.dt"
mkfifo "$work/fifo/game/salva.dt"
printf '# ostrel recording: time of day 0\n0.5 Enter\n1 x\n2 p\n# ostrel recording: window closed at 5 s\n' \
  >"$work/fifo/run.keys"
exec 3<>"$work/fifo/game/salva.dt"
SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$binary" --dir "$work/fifo/game" \
  --replay "$work/fifo/run.keys" --text-dump "end:$work/fifo/end.txt" >"$work/fifo/out.txt" 2>&1 3<&-
status=$?
exec 3<&-
[ $status -eq 1 ] || { echo "the replay on a silent FIFO ended with status $status, not the error stop's 1"; cat "$work/fifo/out.txt"; exit 1; }
grep -q "Device I/O error" "$work/fifo/end.txt" || { echo "no error stop for the silent FIFO"; head -5 "$work/fifo/end.txt"; exit 1; }
echo "window smoke test passed"
