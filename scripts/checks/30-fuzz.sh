#!/usr/bin/env bash
# Short fuzz runs: the libFuzzer target (fuzz/) built with clang, the address
# and undefined-behaviour sanitizers fatal, each kind of input fuzzed for a
# few seconds from its seed corpus in fuzz/corpus/. A sanitizer report, a
# crash, an input taking more than 5 s or a run above 512 MB fails. It leaves
# nothing behind but its build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${OSTREL_JOBS:-$(nproc)}
bash scripts/install-deps.sh clang libclang-rt-14-dev
seconds=${OSTREL_FUZZ_SECONDS:-6}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" >build-fuzz/build.log 2>&1 || { tail -40 build-fuzz/build.log; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fuzzer's game folders too, even those of a run that crashed.
export TMPDIR="$work"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for seeds in fuzz/corpus/*/; do
  kind=$(basename "$seeds")
  mkdir -p "$work/$kind"
  # New inputs go to the scratch folder; the seeds in the repository stay as they are.
  if OSTREL_FUZZ_KIND=$kind build-fuzz/fuzz/ostrel_fuzz "$work/$kind" "$seeds" -max_total_time="$seconds" \
      -timeout=5 -rss_limit_mb=512 -print_final_stats=1 -artifact_prefix="$work/$kind-" >"$work/$kind.log" 2>&1; then
    echo "fuzz $kind: $(grep -o 'number_of_executed_units: [0-9]*' "$work/$kind.log" | grep -o '[0-9]*$') runs, no fault"
  else
    echo "fuzz $kind: FAILED"
    grep -v '^#\|^INFO\|^MS:\|^base64' "$work/$kind.log" | tail -40
    for a in "$work/$kind-"*; do [ -e "$a" ] && { echo "input ($a):"; od -c "$a" | head -20; }; done
    failed=1
  fi
done
exit $failed
