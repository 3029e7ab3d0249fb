#!/usr/bin/env bash
# Soak: three hours and more of machine time of headless play with random keys,
# through every stage (menu, new and resumed rounds, saves, discards, the
# endings), on the normal build, then 80 runs killed while they save. Fails
# on a hang, an undocumented exit status, an error stop, a file the next run
# cannot read back, or a temporary file of a killed save that the next start
# left. It leaves nothing behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${OSTREL_JOBS:-$(nproc)}
/usr/bin/python3 scripts/soak.py build/ostrel --machine-hours 3 --jobs "$jobs" --seed "${OSTREL_SOAK_SEED:-1}"
