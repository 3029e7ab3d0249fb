#!/usr/bin/env bash
# The installed game: `cmake --install` of the normal build staged into a
# temporary DESTDIR, its desktop entry, metainfo and manual pages checked with
# the distribution's own validators, its shell completion tried, and the staged game played headless from
# another folder with a fresh per-user folder, twice (the second start keeps
# the player's settings and saved game).
set -euo pipefail
bash scripts/install-deps.sh desktop-file-utils appstream man-db
root="$PWD"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

stage="$work/stage"
DESTDIR="$stage" cmake --install build --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
usr="$stage/usr"
for f in bin/ostrel share/ostrel/razzo.grh share/ostrel/razzo.mtx share/ostrel/proce.tip \
         share/applications/ostrel.desktop share/metainfo/org.ostrel.ostrel.metainfo.xml \
         share/man/man6/ostrel.6.gz share/man/it/man6/ostrel.6.gz share/man/man5/ostrel.conf.5.gz \
         share/bash-completion/completions/ostrel share/doc/ostrel/README.md share/doc/ostrel/LICENSE \
         share/doc/ostrel/copyright share/doc/ostrel/docs/screens/menu.png; do
  [ -s "$usr/$f" ] || fail "the install lacks $f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/ostrel.png"
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon"
  # The emblem is round: clear in the corners, opaque in the middle.
  [ "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || fail "the ${size}x${size} icon has no clear corner"
  [ "$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info:)" = 1 ] ||
    fail "the ${size}x${size} icon is not opaque in the middle"
done
if grep -q -a -F "$root" "$usr/bin/ostrel"; then fail "the program holds the path of its source tree $root"; fi

desktop-file-validate "$usr/share/applications/ostrel.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/org.ostrel.ostrel.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "appstreamcli validate"; }
warnings="$(MANWIDTH=80 man --warnings -l "$usr/share/man/man6/ostrel.6.gz" 2>&1 >"$work/man.txt")"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
grep -q "EXIT STATUS" "$work/man.txt" || fail "the manual page does not render"
warnings="$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$usr/share/man/it/man6/ostrel.6.gz" 2>&1 >"$work/man.it.txt")"
[ -z "$warnings" ] || fail "the Italian manual page has warnings: $warnings"
grep -q "STATO D'USCITA" "$work/man.it.txt" || fail "the Italian manual page does not render"
warnings="$(MANWIDTH=80 man --warnings -l "$usr/share/man/man5/ostrel.conf.5.gz" 2>&1 >"$work/man5.txt")"
[ -z "$warnings" ] || fail "the settings file's manual page has warnings: $warnings"
grep -q "BINDINGS" "$work/man5.txt" || fail "the settings file's manual page does not render"
# The shell's completion, installed, completes the installed game's options.
bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" &&
         COMP_WORDS=("$2" --lo) COMP_CWORD=1 COMP_LINE="$2 --lo" COMP_POINT=${#COMP_LINE} && _ostrel &&
         [ "${COMPREPLY[*]}" = --look ]' _ "$usr/share/bash-completion/completions/ostrel" "$usr/bin/ostrel" ||
  fail "the installed completion does not complete --lo to --look"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"
[ "$("$usr/bin/ostrel" --version)" = "ostrel $version" ] || fail "--version does not say ostrel $version"
# The window's library, installed among the libraries, is found and loaded
# whole: without a display the window says so, not that its library is missing.
if grep -q '^OSTREL_WINDOW_MODULE:BOOL=ON' build/CMakeCache.txt; then
  [ -s "$usr/lib/ostrel/ostrel-window.so" ] || fail "the install lacks lib/ostrel/ostrel-window.so"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$usr/bin/ostrel" --dir "$work/windowless" >"$work/window.log" 2>&1 ||
    status=$?
  [ "$status" = 4 ] && grep -q "no display" "$work/window.log" ||
    { cat "$work/window.log"; fail "the installed window did not load its library (status $status)"; }
fi

# Two starts from an unrelated folder with a fresh per-user folder.
play="$work/elsewhere"
mkdir -p "$play"
export XDG_DATA_HOME="$work/xdg"
game="$XDG_DATA_HOME/ostrel"
cd "$play"
# First start: the fast processor, the title, a round, new cockpit colours.
printf '2 Down\n2.2 Enter\n4 x\n6 Space\n20 Enter\n' > keys1
"$usr/bin/ostrel" --headless --keys keys1 --until 22 >run1.log 2>&1 || [ $? -eq 3 ] || { cat run1.log; fail "the first start failed"; }
[ -s "$game/razzo.grh" ] || fail "the first start did not fill $game"
[ "$(cat "$game/proce.tip")" = $'" 2"\r' ] || fail "the processor choice was not kept in $game"
cmp -s "$game/masche.tip" "$usr/share/ostrel/masche.tip" && fail "the cockpit colours were not kept in $game"
cp "$game/masche.tip" masche.kept
# A saved game 5000 km out, as the flight's "s" writes it.
bash "$root/scripts/screens.sh" --saved-game > "$game/salva.dt"
printf '1\r\n' > "$game/confil.dt"
cp "$game/salva.dt" salva.kept
# Second start: the same settings, and "p" resumes the saved game.
printf '2 Enter\n4 x\n6 p\n' > keys2
"$usr/bin/ostrel" --headless --keys keys2 --until 9 --text-dump end:end.txt >run2.log 2>&1 || [ $? -eq 3 ] ||
  { cat run2.log; fail "the second start failed"; }
cmp -s "$game/masche.tip" masche.kept || fail "the second start lost the cockpit colours"
cmp -s "$game/salva.dt" salva.kept || fail "the second start lost the saved game"
[ "$(cat "$game/proce.tip")" = $'" 2"\r' ] || fail "the second start lost the processor choice"
grep -q "Distanza Terra:50" end.txt || { cat end.txt; fail "the saved game was not resumed"; }

# Started inside the installed files' folder, the game plays in the per-user one.
cd "$usr/share/ostrel"
printf '2 Enter\n' > "$work/keys3"
"$usr/bin/ostrel" --headless --keys "$work/keys3" --until 3 >"$work/run3.log" 2>&1 || [ $? -eq 3 ] ||
  { cat "$work/run3.log"; fail "the start inside the installed files failed"; }
grep -q "holds the game's installed files: playing in $game" "$work/run3.log" ||
  { cat "$work/run3.log"; fail "no word of the folder in use"; }
echo "install check: staged install, validators, manual page, --version and two starts are fine"
