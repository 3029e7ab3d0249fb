# Steps shared by the window tests, sourced inside their virtual X servers
# (the tests export OSTREL_WINDOW_SUPPORT with this file's path).

# wait_for_window PID: prints the id of the game's window once it is shown
# (within 30 s: a program under wine on a busy machine is slow to start);
# otherwise stops the program and fails.
wait_for_window() {
  local pid=$1 win="" i
  for i in $(seq 1 300); do
    win=$(xdotool search --name "^Ostrel" 2>/dev/null | head -n1)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  echo "no window" >&2
  kill "$pid"
  return 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds;
# fails (saying what it waited for) once SECONDS have passed.
wait_until() {
  local limit=$1 i
  shift
  for i in $(seq 1 $((limit * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

# What the window tells: its title (the window's notes: volume, screenshot,
# paused), its size, and the lines the program writes.
title_has() { xdotool getwindowname "$1" 2>/dev/null | grep -q -- "$2"; }
title_lacks() { ! title_has "$@"; }
geometry_is() { xdotool getwindowgeometry "$1" 2>/dev/null | grep -q "Geometry: $2"; }
lines_with() { [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "$3" ]; }

# start_openbox: starts the openbox window manager on the display and waits
# (up to 5 s) until it looks after the screen; its pid is in $wm.
manages_screen() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
start_openbox() {
  openbox >/dev/null 2>&1 &
  wm=$!
  wait_until 5 manages_screen
}
