#!/usr/bin/env bash
# Builds the game for a web page and serves it: http://127.0.0.1:8000/
#
#   bash scripts/web.sh            install what is missing, build, serve
#   bash scripts/web.sh --build    install and build only (the page is in build-web/site/)
#   PORT=8080 bash scripts/web.sh  serve on another port
#
# The web build is the project's own tree built with Debian's emscripten
# (cmake --preset web). It runs this machine's build tools while it builds
# (the font converter, the catalogue's tool and the picture tool): those of
# OSTREL_HOST_TOOLS if set, else of the normal build in build/ if there is
# one, else of a build of the tools alone (cmake --preset tools, in
# build-tools/), made here first.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
  --build) serve=0 ;;
  "") ;;
  *) echo "usage: bash scripts/web.sh [--build]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh emscripten
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
quiet() {  # runs a step, showing its output only when it fails
  local out
  if ! out=$("$@" 2>&1); then
    echo "$out" >&2
    exit 1
  fi
}
if [ -n "${OSTREL_HOST_TOOLS:-}" ]; then
  tools=$OSTREL_HOST_TOOLS
elif [ -f build/CMakeCache.txt ] && [ -x build/tools/grhtool ]; then
  tools=$PWD/build
  quiet cmake --build build -j"$jobs" --target psf2cpp catalogue_tool grhtool
else
  bash scripts/install-deps.sh
  tools=$PWD/build-tools
  quiet cmake --preset tools
  quiet cmake --build --preset tools -j"$jobs"
fi
# A build-web/ of the days when the page was a CMake project of its own
# (faces/web/) cannot be configured from the top of the tree: it starts again.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/faces/web$' build-web/CMakeCache.txt; then
  rm -rf build-web/CMakeCache.txt build-web/CMakeFiles
fi
quiet cmake --preset web -DOSTREL_HOST_TOOLS="$tools"
cmake --build --preset web -j"$jobs"
echo "The page is in build-web/site/"
if [ "$serve" = 1 ]; then
  port=${PORT:-8000}
  echo "Serving it at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
