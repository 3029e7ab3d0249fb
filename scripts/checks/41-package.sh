#!/usr/bin/env bash
# The Debian package: a build in Debian's games layout (build-deb/) with
# Debian's build flags, packed by CPack, its fields, dependencies and
# contents read back with dpkg-deb, the unpacked game started from another
# folder, and lintian when installed.
set -euo pipefail
bash scripts/install-deps.sh dpkg-dev file
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

# Debian's own build flags, with all of its hardening.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
cmake -S . -B build-deb -DOSTREL_GAMES_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >"$work/configure.log" || { cat "$work/configure.log"; fail "configure failed"; }
cmake --build build-deb -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" >"$work/build.log" || { tail -30 "$work/build.log"; fail "build failed"; }
rm -rf build-deb/packages
(cd build-deb && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-deb/CMakeCache.txt)"
deb="build-deb/packages/ostrel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ostrel ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
depends="$(field Depends)"
for lib in libc6 libsdl2-2.0-0 zlib1g libstdc++6; do
  [[ ", $depends" == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
# FFmpeg's libraries, loaded only for a video, are recommended rather than linked.
[[ "$(field Recommends)" == *libavcodec* ]] || fail "Recommends lacks FFmpeg's libraries: $(field Recommends)"
changelog="$(dpkg-parsechangelog -l packaging/changelog -S Version)"
[ "$changelog" = "$version" ] || fail "packaging/changelog's newest entry is $changelog, the project is $version"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' > "$work/contents"
for f in /usr/games/ostrel /usr/share/games/ostrel/razzo.grh /usr/share/games/ostrel/confil.dt \
         /usr/share/applications/ostrel.desktop /usr/share/metainfo/org.ostrel.ostrel.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/ostrel.png /usr/share/icons/hicolor/16x16/apps/ostrel.png \
         /usr/share/man/man6/ostrel.6.gz /usr/share/man/it/man6/ostrel.6.gz /usr/share/man/man5/ostrel.conf.5.gz \
         /usr/share/bash-completion/completions/ostrel /usr/share/doc/ostrel/copyright \
         /usr/share/doc/ostrel/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
# The window's library, in a folder of the game's own among the libraries.
window_library="$(grep -x '/usr/lib/\([^/]*/\)\?ostrel/ostrel-window.so' "$work/contents")" ||
  fail "the package lacks the window's library (/usr/lib/.../ostrel/ostrel-window.so)"
outside() { grep -v -e '^/usr/games' -e '^/usr/share/' -e '^/$' -e '^/usr/$' -e '^/usr/lib/$' \
  -e "^$(dirname "$(dirname "$window_library")")/\$" -e "^$(dirname "$window_library")/" "$work/contents"; }
if outside | grep -q .; then
  fail "the package puts files outside /usr/games, /usr/share and the window's library folder: $(outside | head -3)"
fi

# Unpacked anywhere, the game finds its files next to itself and starts.
dpkg-deb -x "$deb" "$work/root"
for f in usr/games/ostrel "${window_library#/}"; do
  file "$work/root/$f" | grep -q "stripped" && ! file "$work/root/$f" | grep -q "not stripped" || fail "/$f is not stripped"
done
[ "$("$work/root/usr/games/ostrel" --version)" = "ostrel $version" ] || fail "--version"
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && XDG_DATA_HOME="$work/xdg" "$work/root/usr/games/ostrel" --headless --until 2 >/dev/null) ||
  [ $? -eq 3 ] || fail "the unpacked game does not start"
[ -s "$work/xdg/ostrel/razzo.grh" ] || fail "the unpacked game did not fill its per-user folder"
# ... and its window's library: without a display the window says so.
status=0
(cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$work/xdg" \
  "$work/root/usr/games/ostrel" >"$work/window.log" 2>&1) || status=$?
[ "$status" = 4 ] && grep -q "no display" "$work/window.log" ||
  { cat "$work/window.log"; fail "the unpacked window did not load its library (status $status)"; }

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found errors"; }
  sed 's/^/lintian: /' "$work/lintian.log"
fi
echo "package check: $deb ($(du -k "$deb" | cut -f1) KB), Depends: $depends"
