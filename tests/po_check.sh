#!/usr/bin/env bash
# The translations: po/ostrel.pot is the catalogue's as it stands, every
# po/CODE.po passes msgfmt --check, lacks no text of the template (an
# untranslated or fuzzy text counts as lacking), and is listed in po/LINGUAS.
#   po_check.sh CATALOGUE_TOOL PO_FOLDER
set -euo pipefail
tool=$1 po=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "po_check: $*" >&2; exit 1; }

"$tool" pot "$work/ostrel.pot"
cmp -s "$work/ostrel.pot" "$po/ostrel.pot" ||
  fail "po/ostrel.pot is not the catalogue's: cmake --build build --target pot (and translate what it adds)"

codes=$(sed 's/#.*//' "$po/LINGUAS" | tr -s ' \t' '\n\n' | sed '/^$/d')
for file in "$po"/*.po; do
  code=$(basename "$file" .po)
  grep -qx "$code" <<<"$codes" || fail "po/$code.po is not listed in po/LINGUAS"
done
for code in $codes; do
  [ -f "$po/$code.po" ] || fail "po/LINGUAS lists $code, but there is no po/$code.po"
  msgfmt --check -o /dev/null "$po/$code.po" || fail "po/$code.po does not pass msgfmt --check"
  msgcmp "$po/$code.po" "$po/ostrel.pot" || fail "po/$code.po lacks texts of the catalogue (above)"
done
echo "po_check: $(wc -w <<<"$codes") translations, every text translated"
