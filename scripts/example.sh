#!/usr/bin/env bash
# Builds ZONECUT and runs it on the bundled example exchange file in a scratch
# folder, as the host would, then shows the rewritten exchange file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-example" -DZONECUT_TESTS=OFF >/dev/null
cmake --build "$top/build-example" --target zonecut -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top/examples/${1:-square}.txt" "$work/jwc_temp.txt"
echo "== before"; tr -d '\r' < "$work/jwc_temp.txt"
(cd "$work" && "$top/build-example/zonecut" -u -c) && echo "== exit status 0" || echo "== exit status $?"
echo "== after"; tr -d '\r' < "$work/jwc_temp.txt"
