#!/usr/bin/env bash
# The review screens of the art set: every key script of tools/art_screens.sh
# still reaches its moment (read back from the text dumps), and grhtool
# compare lays the screenshots side by side.
#   tests/art/art_screens.sh OSTREL GRHTOOL SOURCE-DIR WORK-DIR
set -euo pipefail
ostrel=$1 grhtool=$2 src=$3 work=$4
rm -rf "$work"
bash "$src/tools/art_screens.sh" "$ostrel" "$work/shots"
fail=0
expect() {  # NAME TEXT: the text dump of the moment shows TEXT
  if ! grep -qF -- "$2" "$work/shots/$1.txt"; then
    echo "FAIL: $1 does not show \"$2\"" >&2
    fail=1
  fi
}
expect menu "I S T R U Z I O N I"
expect launch "Distanza Luna:340000 Km V=8"
expect field "Distanza Terra:1500"
expect approach "Distanza Luna:"
expect landing "sei arrivato sulla luna"
for n in crash1 crash2 crash3; do expect $n "Troppo Veloce!!"; done
for n in over1 over2; do expect $n "Giochi Ancora?"; done
# The two flicker frames are different screens.
if cmp -s "$work/shots/over1.png" "$work/shots/over2.png"; then
  echo "FAIL: over1 and over2 are the same screen" >&2
  fail=1
fi
names=(menu launch field approach landing crash1 crash2 crash3 over1 over2)
"$grhtool" compare "$work/sheet.png" "$work/shots" "$work/shots" "${names[@]}"
[ -s "$work/sheet.png" ] || { echo "FAIL: no sheet" >&2; fail=1; }
exit $fail
