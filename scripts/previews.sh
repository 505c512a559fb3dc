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
# picture:example:options
# A drawn outline's option (-rNN) is given to the preview too, which draws
# that outline as the region.
for example in square:square: concave:concave: exempt:exempt:-e25 ellipses:ellipses: \
               fills:fills: fills-keep:fills:-o drawn:drawn:-r99; do
  picture=${example%%:*} rest=${example#*:}
  name=${rest%%:*} args=${rest#*:}
  region=""
  case "$args" in -r*) region=$args ;; esac
  cp "$top/examples/$name.txt" "$work/jwc_temp.txt"
  (cd "$work" && "$top/build-example/zonecut" -u -c $args)
  "$top/build-example/zonecut-preview" "$top/examples/$name.txt" "$work/jwc_temp.txt" $region \
    -o "$top/docs/$picture.svg"
  echo "docs/$picture.svg"
done
