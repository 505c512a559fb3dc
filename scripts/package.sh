#!/usr/bin/env bash
# Builds the Windows programs (i686 and x86_64) with mingw-w64 and packs each
# with the BAT files and the user's guide: dist/zonecut-VERSION-win32.zip and
# dist/zonecut-VERSION-win64.zip. The guide's lines that begin with a zip's
# tag ("[win32]", "[win64]") go into that zip alone, without the tag.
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
  python3 - "$top/dist/zonecut-$version-$name.zip" "$build/ZONECUT.EXE" "$top/package" "$name" <<'PY'
import os, re, sys, zipfile
out, exe, package, kind = sys.argv[1:]
with open(os.path.join(package, "ZONECUT.TXT"), "rb") as f:
    lines = f.read().split(b"\r\n")
tag = re.compile(rb"^\[win(32|64)\]")
guide = b"\r\n".join(tag.sub(b"", ln) for ln in lines
                      if not tag.match(ln) or ln.startswith(b"[" + kind.encode() + b"]"))
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(exe, "ZONECUT.EXE")
    for name in ("ZONECUT.BAT", "ZCKEEP.BAT", "ZCLINE.BAT", "ZCLKEEP.BAT", "ZCCIRC.BAT", "ZCCKEEP.BAT"):
        z.write(os.path.join(package, name), name)
    z.writestr(zipfile.ZipInfo("ZONECUT.TXT", z.getinfo("ZONECUT.BAT").date_time), guide,
               zipfile.ZIP_DEFLATED)
print(out)
PY
done
