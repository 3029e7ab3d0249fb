#!/usr/bin/env bash
# The program built without FFmpeg's libraries, as where they are missing:
# --help says it makes no videos, --video is refused with its reason and
# status 2, and a run's WAV file is the normal build's, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${OSTREL_JOBS:-$(nproc)}
fail() { echo "without-video check: $*" >&2; exit 1; }
# -O0: the build is this check's whole cost, and nothing here is timed.
cmake -S . -B build-novideo -DOSTREL_VIDEO=OFF -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g0" >/dev/null
cmake --build build-novideo -j"$jobs" --target ostrel >build-novideo/build.log 2>&1 ||
  { tail -40 build-novideo/build.log; fail "the build failed"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export OSTREL_DATA_DIR="$PWD/build/data"  # the normal build's shipped files
program=build-novideo/ostrel

"$program" --help | grep -q -- "--video FILE .*not in this build" || fail "--help does not say it makes no videos"
status=0
"$program" --headless --until 1 --dir "$work/game" --video "$work/run.webm" >"$work/refused.txt" 2>&1 || status=$?
[ "$status" = 2 ] || fail "--video ended with status $status, not 2"
grep -q -- "--video: this build makes no videos" "$work/refused.txt" || fail "--video said: $(cat "$work/refused.txt")"
[ ! -e "$work/run.webm" ] || fail "a video was written"

printf '0.5 Enter\n1 x\n1.6 Enter\n1.8 Enter\n2.2 Space\n' > "$work/keys"
for build in build build-novideo; do
  "$build/ostrel" --headless --dir "$work/$build.game" --keys "$work/keys" --until 4 --wav "$work/$build.wav" \
    >/dev/null || [ $? = 3 ] || fail "$build's run with --wav failed"
done
cmp -s "$work/build.wav" "$work/build-novideo.wav" || fail "the WAV file differs from the normal build's"
echo "without-video check: --help says so, --video is refused, the WAV file is the normal build's"
