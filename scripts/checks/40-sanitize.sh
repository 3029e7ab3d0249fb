#!/usr/bin/env bash
# The whole test suite again on a build with the address and undefined-
# behaviour sanitizers (undefined behaviour fatal, leaks detected), then a
# short soak on that build (with a few runs killed while they save).
#
# The window smoke test's only leak report is the system's libdbus, loaded by
# SDL: lsan.supp suppresses exactly that library. The GL drivers are kept out
# of the window (it falls back to SDL's software renderer): Mesa's driver is
# unloaded before the leak check runs, so what it keeps could not be told
# from the program's own.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${OSTREL_JOBS:-$(nproc)}
here=$PWD
# The sanitize preset builds at -O1 with line tables only: the build is the
# costly part of CI, and this halves it while the reports still name file and
# line (asserts stay on).
cmake --preset sanitize >/dev/null
start=$(date +%s)
cmake --build --preset sanitize -j"$jobs" >build-sanitize/build.log 2>&1 || { tail -40 build-sanitize/build.log; exit 1; }
echo "sanitizer build: $(( $(date +%s) - start )) s"
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/scripts/checks/lsan.supp
export LIBGL_DRIVERS_PATH=/nonexistent
ctest --preset sanitize -j"$jobs"
/usr/bin/python3 scripts/soak.py build-sanitize/ostrel --machine-hours 1 --jobs "$jobs" --timeout 20 --seed 2 --any-stages --kills 20
