#!/usr/bin/env bash
# The README's pictures of every screen (docs/screens/) are those the game
# draws now: each is drawn again and compared pixel by pixel.
set -euo pipefail
bash scripts/install-deps.sh imagemagick ffmpeg
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash scripts/screens.sh build/ostrel "$work"
stale=()
for new in "$work"/*.png; do
  name="$(basename "$new")"
  old="docs/screens/$name"
  if [ ! -f "$old" ]; then
    stale+=("$name (missing)")
  elif ! diff="$(compare -metric AE "$old" "$new" null: 2>&1)" || [ "$diff" != 0 ]; then
    stale+=("$name (${diff%% *} pixels differ)")
  fi
done
for old in docs/screens/*.png; do
  [ -f "$work/$(basename "$old")" ] || stale+=("$(basename "$old") (no longer drawn)")
done
if [ ${#stale[@]} -gt 0 ]; then
  echo "screens check: docs/screens/ is not what the game draws now: ${stale[*]}" >&2
  echo "screens check: draw them again with 'cmake --build build --target screens' and commit docs/screens/" >&2
  exit 1
fi
echo "screens check: the $(ls docs/screens/*.png | wc -l) pictures in docs/screens/ are current"
