#!/usr/bin/env bash
# Runs ZONECUT on each bundled example and draws it before and after with
# zonecut-preview: docs/EXAMPLE.svg, the pictures the README shows.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-example" -DZONECUT_TESTS=OFF >/dev/null
cmake --build "$top/build-example" --target zonecut zonecut-preview -j"$(nproc)" >/dev/null
mkdir -p "$top/docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for example in square: concave: exempt:-e25 ellipses:; do
  name=${example%%:*} args=${example#*:}
  cp "$top/examples/$name.txt" "$work/jwc_temp.txt"
  (cd "$work" && "$top/build-example/zonecut" -u -c $args)
  "$top/build-example/zonecut-preview" "$top/examples/$name.txt" "$work/jwc_temp.txt" -o "$top/docs/$name.svg"
  echo "docs/$name.svg"
done
