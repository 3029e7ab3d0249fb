#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64 (scripts/windows.sh), then,
# under Debian's wine on one wine prefix made at the start: the unit suite,
# the golden runs and a WAV file (the same bytes as on Linux), the window
# under Xvfb to the farewell with a screenshot in the Pictures folder, the
# message box of a window that cannot open without a console, and the zip
# unpacked elsewhere: what it holds, nothing of the build machine in it, the
# game folder it chooses, and a recording kept until the run ends.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh wine wine64 unzip binutils-mingw-w64-x86-64
OSTREL_JOBS=${OSTREL_JOBS:-$(nproc)} bash scripts/windows.sh >/dev/null
fail() { echo "windows check: $*" >&2; exit 1; }
build=$PWD/build-windows
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
zip="$build/ostrel-$version-windows-x64.zip"
[ -f "$zip" ] || fail "no $zip"

work="$(mktemp -d)"
build_home=$HOME
# Wine links the player's folders (Pictures, Documents, ...) into HOME: the
# check's own, so that nothing is written into the machine's.
export HOME="$work/home"
mkdir -p "$HOME"
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start=$(date +%s)
mkdir -p "$WINEPREFIX"
wineserver -p  # one wine server for every run that follows
wineboot -i >/dev/null 2>&1 || fail "wine cannot make its prefix"
echo "wine prefix: $(( $(date +%s) - start )) s"

# The program under wine, its window on wine's own video driver.
cat >"$build/ostrel-wine" <<'EOF'
#!/bin/sh
unset SDL_VIDEODRIVER
exec wine "$(dirname "$0")/ostrel.exe" "$@"
EOF
chmod +x "$build/ostrel-wine"

# ---- What the zip holds ----
unzip -q "$zip" -d "$work/unpacked"
game="$work/unpacked/ostrel-$version-windows-x64"
for f in ostrel.exe SDL2.dll README.txt LICENSE.txt data/razzo.grh data/razzo.mtx data/confil.dt data/proce.tip \
         data/masche.tip licenses/SDL2.txt licenses/zlib.txt licenses/mingw-w64-runtime.txt licenses/gcc-runtime.txt; do
  [ -s "$game/$f" ] || fail "the zip lacks $f"
done
for f in "$build"/data/*; do
  cmp -s "$f" "$game/data/$(basename "$f")" || fail "the zip's data/$(basename "$f") is not the shipped file"
done
unzip -Z1 "$zip" | grep -v "^ostrel-$version-windows-x64/" && fail "the zip holds files outside its one folder"
# Nothing of the build machine: no path of its folders in the program or the library.
for f in ostrel.exe SDL2.dll; do
  text="$(strings -a "$game/$f"; strings -a -el "$game/$f")"
  for p in "$PWD" "$build_home" /tmp/ /usr/ /build/; do
    found="$(grep -F -- "$p" <<<"$text" || true)"
    [ -z "$found" ] || fail "$f names the build machine's $p: $(head -1 <<<"$found")"
  done
done
# One windowed program needing only Windows' own libraries and SDL2.dll.
headers="$(x86_64-w64-mingw32-objdump -p "$game/ostrel.exe")"
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll ole32.dll sdl2.dll shell32.dll " ] || fail "ostrel.exe needs: $imports"
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || fail "ostrel.exe is not a windowed program"

# ---- The unit suite ----
start=$(date +%s)
(cd "$build" && wine tests/ostrel_tests.exe --gtest_brief=1 >"$work/suite.log" 2>&1) ||
  { cat "$work/suite.log"; fail "the unit suite fails under wine"; }
grep -E '^\[  PASSED  \]|SKIPPED' "$work/suite.log" | head -3
suite_s=$(( $(date +%s) - start ))

# ---- The golden runs: the Linux build's outputs, byte for byte ----
start=$(date +%s)
/usr/bin/python3 tests/golden/golden.py check --ostrel "$build/ostrel-wine" --out "$work/golden" >"$work/golden.log" ||
  { cat "$work/golden.log"; fail "the golden runs differ under wine"; }
golden_s=$(( $(date +%s) - start ))
echo "golden runs under wine: $(grep -c ': same$' "$work/golden.log") journeys the same as on Linux"
# The run's sound as WAV: the sample maker's arithmetic gives Linux's bytes.
printf '0.5 Enter\n1 x\n1.6 Enter\n1.8 Enter\n2.2 Space\n' >"$work/wav.keys"
for face in build/ostrel "$build/ostrel-wine"; do
  status=0
  "$face" --headless --dir "$work/wav-game-$(basename "$face")" --keys "$work/wav.keys" --until 4 \
    --wav "$work/$(basename "$face").wav" >/dev/null 2>&1 || status=$?
  [ $status -eq 3 ] || fail "$face's run with --wav ended with status $status"
done
cmp -s "$work/ostrel.wav" "$work/ostrel-wine.wav" || fail "the WAV file under wine differs from Linux's"

# ---- The unpacked program, from folders of its own ----
run() { (cd "$1" && shift && wine "$game/ostrel.exe" "$@"); }
[ "$(run "$work" --version)" = "ostrel $version" ] || fail "--version does not print"
run "$work" --help | grep -q -- '--headless' || fail "--help does not print"
appdata="$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')")/ostrel"
printf '2 Down\n2.2 Enter\n' >"$work/keys"
# From a folder without the game, and from the shipped files' own folder: the per-user folder.
for from in "$work" "$game/data"; do
  rm -rf "$appdata"
  run "$from" --headless --keys "$work/keys" --until 3 >"$work/run.txt" 2>&1 || [ $? -eq 3 ] ||
    { cat "$work/run.txt"; fail "the unpacked game does not start in $from"; }
  [ "$(cat "$appdata/proce.tip" 2>/dev/null)" = "$(printf '" 2"\r')" ] ||
    { cat "$work/run.txt"; fail "started in $from, the game did not play in %APPDATA%\\ostrel"; }
done
grep -q "holds the game's installed files: playing in" "$work/run.txt" || fail "no word of the folder passed over"
cmp -s "$game/data/proce.tip" "$build/data/proce.tip" || fail "the game wrote into its shipped files"
# From a folder holding the game that it can write: there. A name in UTF-8 passes whole.
here="$work/città-Жук"
mkdir "$here" && cp "$game"/data/* "$here"
run "$here" --headless --keys "$work/keys" --until 3 >"$work/run.txt" 2>&1 || [ $? -eq 3 ] || fail "no run in $here"
[ "$(cat "$here/proce.tip")" = "$(printf '" 2"\r')" ] || { cat "$work/run.txt"; fail "the game did not play in $here"; }
run "$work" --headless --dir "$work/cartella-è" --keys "$work/keys" --until 3 >/dev/null 2>&1 || true
[ -s "$work/cartella-è/razzo.grh" ] || fail "--dir with a UTF-8 name did not make that folder"
# A recording is written only when the run ends: a start that fails keeps the
# earlier one, and one that cannot be written is refused before the window.
printf '# ostrel recording: time of day 5\n1.000000000 Enter\n' >"$work/old.keys"
cp "$work/old.keys" "$work/old.keys.before"
status=0; SDL_VIDEODRIVER=none-such run "$work" --dir "$work/rec" --record "$work/old.keys" >/dev/null 2>&1 || status=$?
[ $status -eq 4 ] && cmp -s "$work/old.keys" "$work/old.keys.before" || fail "a failed start (status $status) lost the recording"
status=0; run "$work" --dir "$work/rec" --record "$work/no/such/r.keys" >"$work/run.txt" 2>&1 || status=$?
[ $status -eq 2 ] && grep -q "cannot write the recording" "$work/run.txt" || { cat "$work/run.txt"; fail "an unwritable recording was not refused"; }

# ---- The window, to the farewell ----
# Wine's desktop started by the runs above knows no display: it ends with
# its server, and the window's runs start them anew on their own displays.
wineserver -k && wineserver -w
start=$(date +%s)
OSTREL_ICON_SIZE="32 x 32" OSTREL_SMOKE_SCREENSHOT=1 OSTREL_SMOKE_SETTINGS="$appdata" bash tests/sdl_smoke.sh "$build/ostrel-wine" "$work/smoke" ||
  { cat "$work/smoke/out.txt"; fail "the window smoke test fails under wine"; }
# Started without a console (as a double-click starts it), a window that
# cannot open is said in a message box; closing it ends the program.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  SDL_VIDEODRIVER=none-such wine start /wait /unix "$0" --dir "$1/box-game" &
  pid=$!
  for i in $(seq 1 60); do box=$(xdotool search --name "^Ostrel\$" 2>/dev/null | head -1); [ -n "$box" ] && break; sleep 0.5; done
  [ -n "$box" ] || { echo "no message box"; kill $pid; exit 1; }
  # Its OK button, pressed once the box takes the keyboard.
  for i in $(seq 1 40); do
    xdotool windowfocus "$box" key Return 2>/dev/null
    sleep 0.5
    kill -0 $pid 2>/dev/null || break
  done
  kill -0 $pid 2>/dev/null && { echo "the message box did not go"; kill $pid; exit 1; }
  wait $pid
  status=$?
  [ $status -eq 4 ] || { echo "exit status $status after the message box, not 4"; exit 1; }
' "$game/ostrel.exe" "$work" || fail "a window that cannot open without a console is not said in a message box"
window_s=$(( $(date +%s) - start ))
# The screenshot went to Ostrel in the player's Pictures folder.
shot="$(sed -n 's/^ostrel: screenshot //p' "$work/smoke/out.txt" | tr -d '\r')"
pictures="$(wine cmd /c echo %USERPROFILE% | tr -d '\r')"'\Pictures\Ostrel\'
case "$shot" in "$pictures"ostrel-*.png) ;; *) cat "$work/smoke/out.txt"; fail "the screenshot '$shot' is not in $pictures" ;; esac
[ "$(identify -format '%wx%h' "$(winepath -u "$shot")")" = 1280x960 ] || fail "no screenshot of 1280x960 at $shot"

echo "windows check: $(basename "$zip") $(du -k "$zip" | cut -f1) KB; under wine: suite ${suite_s} s," \
     "golden runs ${golden_s} s, window ${window_s} s"
