#!/usr/bin/env bash
# Where the window opens, under a window manager (openbox) and on a bare X
# server: ten starts in a row open at the very place the last one was
# closed (after the player moved it too); a place remembered off every
# screen opens wholly on the screen; filling the screen (Alt+Enter) and
# leaving it again keeps the window's own size and place, and the whole
# screen's size is never remembered as the window's.
set -u
binary=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
export OSTREL_WINDOW_SUPPORT="$(cd "$(dirname "$0")" && pwd)/window_support.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
fail() { echo "FAIL: $*"; exit 1; }

for desk in openbox bare; do
  mkdir -p "$work/$desk"
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    set -u
    binary=$0 work=$1 desk=$2
    export XDG_CONFIG_HOME="$work/config"
    conf="$work/config/ostrel/ostrel.conf"
    fail() { echo "FAIL ($desk): $*"; [ -n "${pid:-}" ] && kill $pid 2>/dev/null; exit 1; }
    source "$OSTREL_WINDOW_SUPPORT"
    if [ "$desk" = openbox ]; then start_openbox || exit 1; fi
    start() { "$binary" --dir "$work/game" "$@" >>"$work/out.txt" 2>&1 & pid=$!; win=$(wait_for_window $pid) || exit 1; sleep 0.4; }
    close() { kill -TERM $pid; wait $pid; pid=; }
    # The inside of the window: its place on the screen and its size.
    place() { xwininfo -id "$win" | awk "/Absolute upper-left X/{x=\$NF} /Absolute upper-left Y/{y=\$NF} /Width:/{w=\$NF} /Height:/{h=\$NF} END{print x \",\" y \" \" w \"x\" h}"; }

    # Ten starts: the first centred, each next one where the last was closed.
    start --window-width 640; first=$(place); close
    for i in $(seq 2 10); do
      start; now=$(place); close
      [ "$now" = "$first" ] || fail "start $i opened at $now, the first at $first: $(grep window_ "$conf" | tr "\n" " ")"
    done
    echo "$desk: ten starts at $first"
    # Moved by the player, it opens where it was closed.
    start; xdotool windowmove "$win" 37 61; sleep 0.5; moved=$(place); close
    start; again=$(place); close
    [ "$again" = "$moved" ] || fail "moved to $moved, opened again at $again"

    # Remembered off every screen: wholly on the screen, at its size.
    sed -i "s/^window_x=.*/window_x=5000/; s/^window_y=.*/window_y=-3000/" "$conf"
    start; read -r xy size <<<"$(place)"; close
    x=${xy%,*} y=${xy#*,}
    [ "$size" = 640x480 ] || fail "the window came back at $size"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 640)) -le 1280 ] && [ $((y + 480)) -le 720 ] ||
      fail "a window remembered off the screen opened at $xy"

    # Filling the screen, and back: the window comes back as it was.
    start; before=$(place)
    xdotool windowfocus "$win" key alt+Return; sleep 1
    full=$(place)
    [ "${full#* }" = 1280x720 ] || fail "Alt+Enter did not fill the screen: $full"
    import -window root "$work/full.png"
    xdotool windowfocus "$win" key alt+Return; sleep 1
    back=$(place)
    [ "$back" = "$before" ] || fail "back from the whole screen at $back, not $before"
    xdotool windowfocus "$win" key alt+Return; sleep 1
    close   # closed while filling the screen
    grep -qx fullscreen=1 "$conf" || fail "closed filling the screen, not remembered so"
    grep -qx window_width=640 "$conf" && grep -qx window_height=480 "$conf" ||
      fail "the whole screen was remembered as the window: $(grep window_ "$conf" | tr "\n" " ")"
    start; full=$(place)
    [ "${full#* }" = 1280x720 ] || fail "did not open filling the screen: $full"
    xdotool windowfocus "$win" key alt+Return; sleep 1
    back=$(place); close
    [ "$back" = "$before" ] || fail "left the whole screen at $back, not $before"
    [ -n "${wm:-}" ] && kill $wm
    exit 0
  ' "$binary" "$work/$desk" "$desk" || { cat "$work/$desk/out.txt"; fail "$desk"; }
  # The whole screen shows the picture whole: 960 x 720 in the middle, its
  # title's light green near the top, black bands left and right.
  for band in 160x720+0+0 160x720+1120+0; do
    [ "$(convert "$work/$desk/full.png" -crop $band -format %c histogram:info:- | wc -l)" = 1 ] ||
      fail "$desk: the band $band beside the picture is not black"
  done
  convert "$work/$desk/full.png" -crop 960x100+160+0 -format %c histogram:info:- | grep -qi '#55FF55' ||
    fail "$desk: the whole screen does not show the title's light green"
done
echo "window place test passed"
