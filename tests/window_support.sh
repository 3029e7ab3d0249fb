# Steps shared by the window tests, sourced inside their virtual X servers
# (the tests export OSTREL_WINDOW_SUPPORT with this file's path).

# wait_for_window PID: prints the id of the game's window once it is shown
# (within 10 s); otherwise stops the program and fails.
wait_for_window() {
  local pid=$1 win="" i
  for i in $(seq 1 100); do
    win=$(xdotool search --name "^Ostrel" 2>/dev/null | head -n1)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  echo "no window" >&2
  kill "$pid"
  return 1
}
