#!/usr/bin/env bash
# Soak: three hours and more of machine time of headless play with random keys,
# through every stage (menu, new and resumed rounds, saves, discards, the
# endings), on the normal build. Fails on a hang, an undocumented exit
# status, an error stop, or a file the next run cannot read back.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${OSTREL_JOBS:-$(nproc)}
/usr/bin/python3 scripts/soak.py build/ostrel --machine-hours 3 --jobs "$jobs" --seed "${OSTREL_SOAK_SEED:-1}"
