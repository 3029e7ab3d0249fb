#!/usr/bin/env bash
# The two looks of the picture, under openbox: with --look crt the window
# draws the CRT's scanlines and glow at its own size, the screenshot key
# writes what the window shows, and the next run (without the option) keeps
# the look; --look sharp brings sharp pixels back. Each look's screenshot of
# the processor screen is compared, pixel for pixel, with its reference in
# window/looks/ (a change of a look on purpose: copy the new screenshots the
# failing test names over them, after looking at them).
set -u
export OSTREL_WINDOW_SUPPORT="$(cd "$(dirname "$0")" && pwd)/window_support.sh"
binary=$1
looks=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
fail() { echo "FAIL: $*"; exit 1; }

xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  set -u
  binary=$0 work=$1
  source "$OSTREL_WINDOW_SUPPORT"
  start_openbox || exit 1
  # One run on the processor screen: its screenshot as RUN.png, and what the
  # window shows as RUN-window.png.
  run() {
    local name=$1; shift
    "$binary" --dir "$work/game" --window-width 1280 "$@" >"$work/$name.txt" 2>&1 &
    local pid=$!
    win=$(wait_for_window $pid) || exit 1
    xdotool windowfocus --sync "$win"; sleep 1   # (in the background the game stands still)
    import -window "$win" "$work/$name-window.png"
    xdotool windowfocus --sync "$win" key F12; sleep 0.5
    kill -TERM $pid; wait $pid
    mv "$(sed -n "s/^ostrel: screenshot //p" "$work/$name.txt")" "$work/$name.png" || exit 1
  }
  run crt --look crt
  grep -qx look=crt "$work/config/ostrel/ostrel.conf" || { echo "the look is not remembered"; exit 1; }
  run again
  run sharp --look sharp
  kill $wm
' "$binary" "$work" || fail "the runs"
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
same "$work/crt.png" "$looks/processor_crt.png" || fail "the CRT look's screenshot $work/crt.png is not its reference"
same "$work/crt-window.png" "$work/crt.png" || fail "the window ($work/crt-window.png) does not show the CRT look of the screenshot"
same "$work/again.png" "$work/crt.png" || fail "the next run did not keep the CRT look"
same "$work/sharp.png" "$looks/processor_sharp.png" || fail "the sharp look's screenshot $work/sharp.png is not its reference"
same "$work/sharp-window.png" "$work/crt-window.png" && fail "--look sharp did not bring sharp pixels back"
echo "looks test passed"
