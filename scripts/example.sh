#!/usr/bin/env bash
# Builds ZONECUT and runs it on a bundled example exchange file (examples/
# NAME.txt, square by default) in a scratch folder, as the host would, then
# shows the rewritten exchange file. The files are Shift-JIS: they are shown
# converted to the terminal's character set unless that is Shift-JIS itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-example" -DZONECUT_TESTS=OFF >/dev/null
cmake --build "$top/build-example" --target zonecut -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
charset=$(locale charmap 2>/dev/null || echo UTF-8)
case "$charset" in
  SHIFT_JIS|SJIS|CP932|WINDOWS-31J) convert=(cat) ;;
  EUC-JP) convert=(iconv -c -f CP932 -t EUC-JP) ;;
  *) convert=(iconv -c -f CP932 -t UTF-8) ;;   # a terminal of ASCII alone is taken for UTF-8
esac
command -v iconv >/dev/null || convert=(cat)
show() { tr -d '\r' < "$1" | "${convert[@]}"; }
cp "$top/examples/${1:-square}.txt" "$work/jwc_temp.txt"
echo "== before"; show "$work/jwc_temp.txt"
(cd "$work" && "$top/build-example/zonecut" -u -c) && echo "== exit status 0" || echo "== exit status $?"
echo "== after"; show "$work/jwc_temp.txt"
