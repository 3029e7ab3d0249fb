#!/usr/bin/env bash
# Cross-builds Ostrel for 64-bit Windows on Debian 12 and packs
# build-windows/ostrel-VERSION-windows-x64.zip, installing what is missing
# first: Debian's mingw-w64 compilers and zlib for Windows, and SDL2 for
# Windows, built once from Debian's own source package of SDL2 (the version
# of the machine's libsdl2-dev) into a cache folder that later runs reuse:
#   $OSTREL_WINDOWS_DEPS, else ${XDG_CACHE_HOME:-~/.cache}/ostrel/windows-x64
# The build's tools (the picture compiler, the font converter) run on this
# machine: they come from the native build in build/ (made first when missing).
#
#   bash scripts/windows.sh          (then: build-windows/ostrel-*-windows-x64.zip)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${OSTREL_JOBS:-$(nproc)}
bash scripts/install-deps.sh mingw-w64 g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev
deps=${OSTREL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel/windows-x64}
export OSTREL_WINDOWS_DEPS=$deps
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The machine's Debian archive, for source packages too: a deb-src entry
# beside each of its Debian entries, in the same format.
add_deb_src() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -Eq '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "$f"; then
      $sudo apt-get update
      return 0
    fi
  done
  echo "Adding deb-src entries for the machine's Debian archive to /etc/apt/sources.list.d/ostrel-deb-src.*"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas of Debian's archive, their Types made deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ && !/Enabled: *no/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done | $sudo tee /etc/apt/sources.list.d/ostrel-deb-src.sources >/dev/null
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } | sed -n '/debian/s/^deb[[:space:]]/deb-src /p' |
    $sudo tee /etc/apt/sources.list.d/ostrel-deb-src.list >/dev/null
  $sudo find /etc/apt/sources.list.d -name 'ostrel-deb-src.*' -empty -delete
  ls /etc/apt/sources.list.d/ostrel-deb-src.* >/dev/null 2>&1 ||
    { echo "windows: the machine names no Debian archive to take SDL2's source from" >&2; exit 1; }
  $sudo apt-get update
}

# SDL2 for Windows, from the source package of the SDL2 this machine builds with.
sdl_version=$(dpkg-query -W -f '${source:Version}' libsdl2-dev)
if [ "$(cat "$deps/sdl2.version" 2>/dev/null)" != "$sdl_version" ] || [ ! -f "$deps/bin/SDL2.dll" ]; then
  apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Package:' || add_deb_src
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  echo "Building SDL2 $sdl_version for Windows in $deps"
  # (Into a folder of this user's: apt's own user could not write there.)
  (cd "$work" && apt-get source -o APT::Sandbox::User="$(id -un)" --only-source -qq "libsdl2=$sdl_version" >/dev/null) ||
    { echo "windows: apt-get source libsdl2=$sdl_version failed" >&2; exit 1; }
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  upstream=${sdl_version%%+*}
  upstream=${upstream%%-*}
  rm -rf "$deps"
  # No path of this machine in the library: its sources are named SDL2-VERSION/.
  cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$src=SDL2-$upstream -ffile-prefix-map=$work/build=SDL2-$upstream" \
    -DCMAKE_SHARED_LINKER_FLAGS="-s -Wl,--no-insert-timestamp" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  # What the zip ships of SDL2: its licence, and where it came from.
  mkdir -p "$deps/share/licenses/SDL2"
  cp "$src/LICENSE.txt" "$deps/share/licenses/SDL2/LICENSE.txt"
  cp "$src/debian/copyright" "$deps/share/licenses/SDL2/debian-copyright.txt"
  echo "$sdl_version" >"$deps/sdl2.version"
fi

# The build's own tools, made (or brought up to date) for this machine.
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/install-deps.sh
  cmake --preset native >/dev/null
fi
cmake --build build -j"$jobs" --target grhtool psf2cpp catalogue_tool >/dev/null

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
cmake --build --preset windows --target windows_zip
