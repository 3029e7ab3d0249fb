#!/usr/bin/env bash
# The window without a sound device (an ALSA device that is not there): the
# game plays on in silence and says so in one line on stderr, with none of
# ALSA's own lines; its title says so all along, and a volume key says there
# is no volume to change, which is then not remembered.
set -u
export OSTREL_WINDOW_SUPPORT="$(cd "$(dirname "$0")" && pwd)/window_support.sh"
binary=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
SDL_AUDIODRIVER=alsa AUDIODEV=ostrel_no_such_device XDG_CONFIG_HOME="$work/config" LANGUAGE=en SDL_VIDEODRIVER=x11 \
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  "$0" --dir "$1/game" >"$1/out.txt" 2>&1 &
  pid=$!
  source "$OSTREL_WINDOW_SUPPORT"
  win=$(wait_for_window $pid) || exit 1
  sleep 0.5
  xdotool getwindowname "$win" >"$1/title.txt"
  xdotool windowfocus "$win" key minus; sleep 0.3
  xdotool getwindowname "$win" >>"$1/title.txt"
  kill $pid
  wait $pid
' "$binary" "$work" || fail "the run"
[ "$(grep -c "sound" "$work/out.txt")" = 1 ] && grep -qx "ostrel: no sound device: playing without sound" "$work/out.txt" &&
  ! grep -q "ALSA" "$work/out.txt" || { cat "$work/out.txt"; fail "not the one line for no sound device"; }
[ "$(sed -n 1p "$work/title.txt")" = "Ostrel - no sound" ] && sed -n 2p "$work/title.txt" | grep -q "no sound device" ||
  { cat "$work/title.txt"; fail "the title does not say there is no sound"; }
grep -q "^volume=" "$work/config/ostrel/ostrel.conf" 2>/dev/null && fail "a volume key changed a volume nobody hears"
echo "no sound device test passed"
