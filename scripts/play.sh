#!/usr/bin/env bash
# Builds Ostrel and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/ostrel "$@"
