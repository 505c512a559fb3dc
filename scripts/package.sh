#!/usr/bin/env bash
# Builds the Windows programs (i686 and x86_64) with mingw-w64 and packs each
# with the BAT files and the user's guide: dist/zonecut-VERSION-win32.zip and
# dist/zonecut-VERSION-win64.zip.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(zonecut VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
mkdir -p "$top/dist"
for target in i686:win32 x86_64:win64; do
  arch=${target%%:*} name=${target##*:}
  build="$top/build-win-$arch"
  cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZONECUT_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
  python3 - "$top/dist/zonecut-$version-$name.zip" "$build/ZONECUT.EXE" "$top/package" <<'PY'
import os, sys, zipfile
out, exe, package = sys.argv[1:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(exe, "ZONECUT.EXE")
    for name in ("ZONECUT.BAT", "ZCKEEP.BAT", "ZCLINE.BAT", "ZCLKEEP.BAT", "ZONECUT説明.txt"):
        z.write(os.path.join(package, name), name)
print(out)
PY
done
