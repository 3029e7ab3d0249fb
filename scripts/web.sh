#!/usr/bin/env bash
# Builds the game for a web page and serves it: http://127.0.0.1:8000/
#
#   bash scripts/web.sh            install what is missing, build, serve
#   bash scripts/web.sh --build    install and build only (the page is in build-web/site/)
#   PORT=8080 bash scripts/web.sh  serve on another port
#
# The web build uses Debian's emscripten; the shipped files and fonts come
# from the normal build in build/, which is made first.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
  --build) serve=0 ;;
  "") ;;
  *) echo "usage: bash scripts/web.sh [--build]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh emscripten
bash scripts/build.sh
# Debian's emscripten finds its JavaScript helpers (acorn) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if ! out=$(emcmake cmake -S faces/web -B build-web -DOSTREL_NATIVE_BUILD="$PWD/build" 2>&1); then
  echo "$out" >&2
  exit 1
fi
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
cmake --build build-web -j"$jobs"
echo "The page is in build-web/site/"
if [ "$serve" = 1 ]; then
  port=${PORT:-8000}
  echo "Serving it at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
