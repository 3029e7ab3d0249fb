#!/usr/bin/env bash
# Starts the real window under a virtual X server, takes a screenshot of it
# and checks that it shows the first screen in its colours; then Esc ends it.
set -u
binary=$1
work=$2
rm -rf "$work" && mkdir -p "$work/game"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export SDL_VIDEODRIVER=x11
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  "$0" --dir "$1/game" --window-width 800 >"$1/out.txt" 2>&1 &
  pid=$!
  for i in $(seq 1 100); do
    win=$(xdotool search --name "^Ostrel$" 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }
  sleep 1.5
  import -window root "$1/shot.png"
  xdotool windowfocus "$win" key Escape
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "Esc did not end the program"; kill $pid; exit 1; fi
  wait $pid
  status=$?
  [ $status -eq 0 ] || { echo "exit status $status"; cat "$1/out.txt"; exit 1; }
' "$binary" "$work" || exit 1
# The first screen is the text screen with its light-green title on black:
# the screenshot must hold black and the title colour.
colours=$(convert "$work/shot.png" -format %c histogram:info:- )
echo "$colours" | grep -qi '#000000' || { echo "no black in the window"; exit 1; }
echo "$colours" | grep -qi '#55FF55' || { echo "no light green title in the window"; echo "$colours" | head; exit 1; }
echo "window smoke test passed"
