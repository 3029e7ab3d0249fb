#!/usr/bin/env bash
# Prints what ASYNCIFY costs the web build: the same replay of a round (the
# first screens, a new round, forty pushes of speed, two minutes of machine
# time) natively, and for node with and without ASYNCIFY, with the size of
# each build's code. A benchmark, not a test: run it by hand after
# `bash scripts/web.sh --build`.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --build build-web --target ostrel_replay ostrel_replay_plain >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ printf '1 Enter\n3 x\n6 Space\n'; for i in $(seq 1 40); do echo "+0.5 Up"; done; } >"$work/keys"
until_s=120
best() {  # the fastest of three runs, in ms
  local best_ms=999999
  for _ in 1 2 3; do
    rm -rf "$work/game" && cp -r build/data "$work/game"
    local t0 t1
    t0=$(date +%s%N)
    "$@" >"$work/out" 2>&1
    t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    [ "$ms" -lt "$best_ms" ] && best_ms=$ms
  done
  echo "$best_ms"
}
native=$(best build/ostrel --headless --dir "$work/game" --time-of-day 0 --keys "$work/keys" --until $until_s)
plain=$(best node --no-experimental-fetch build-web/ostrel_replay_plain.js "$(cat "$work/keys")" $until_s)
plain_line=$(cat "$work/out")
async=$(best node --no-experimental-fetch build-web/ostrel_replay.js "$(cat "$work/keys")" $until_s)
async_line=$(cat "$work/out")
echo "replay of $until_s s of machine time (whole process, best of three):"
echo "  native headless:     $native ms"
echo "  wasm, no ASYNCIFY:   $plain ms   ($plain_line)"
echo "  wasm, ASYNCIFY:      $async ms   ($async_line)"
echo "code size: no ASYNCIFY $(stat -c %s build-web/ostrel_replay_plain.wasm) bytes," \
     "ASYNCIFY $(stat -c %s build-web/ostrel_replay.wasm) bytes; the page's ostrel.wasm" \
     "$(stat -c %s build-web/site/ostrel.wasm) bytes"
