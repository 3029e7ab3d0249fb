#!/usr/bin/env bash
# Builds Ostrel and runs every test: the CTest suite, then each further check
# in scripts/checks/ in name order (each installs what it needs and fails the
# run when it fails).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --preset native -j"$(nproc)"
for check in scripts/checks/*.sh; do
  [ -e "$check" ] || continue
  echo "== $(basename "$check" .sh)"
  bash "$check"
done
