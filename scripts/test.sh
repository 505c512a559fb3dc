#!/usr/bin/env bash
# Installs what is missing, builds ZONECUT and runs every test: the golden
# cases and unit tests in the normal build and under the sanitizers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

need=(cmake g++ clang python3 googletest libgtest-dev libbenchmark-dev libclang-rt-14-dev
      g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386 chromium)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

stage() { echo; echo "==== $*"; }

stage "build (g++) and test"
cmake -S "$top" -B "$top/build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DZONECUT_TESTS=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
ctest --test-dir "$top/build" -j"$jobs" --output-on-failure --no-tests=error

stage "the straightforward number texts (sscanf, snprintf) give the same bytes"
cmake -S "$top" -B "$top/build-plain" -DZONECUT_PLAIN_NUMBERS=ON -DZONECUT_TESTS=OFF >/dev/null
cmake --build "$top/build-plain" -j"$jobs" >/dev/null
python3 "$top/tests/golden.py" --exe "$top/build-plain/zonecut" \
  --preload "$top/build/tests/libfault_preload.so" "$top"/tests/golden/*.case
python3 "$top/bench/make_exchange.py" "$top/build/bench.txt"
python3 "$top/bench/make_exchange.py" --vertices 99 "$top/build/bench99.txt"
python3 "$top/bench/make_exchange.py" --star 7 "$top/build/benchstar.txt"
python3 "$top/bench/make_exchange.py" --solids "$top/build/benchsolid.txt"
python3 "$top/bench/make_exchange.py" --boundary 5000 "$top/build/benchdrawn.txt"
python3 "$top/bench/make_exchange.py" --boundary 5000 --solids "$top/build/benchdrawnsolid.txt"
for bench in benchdrawn benchdrawnsolid; do
  python3 "$top/bench/compare_builds.py" "$top/build/$bench.txt" "$top/build/zonecut" "$top/build-plain/zonecut" -r99
done
for bench in bench bench99 benchstar benchsolid; do
  python3 "$top/bench/compare_builds.py" "$top/build/$bench.txt" "$top/build/zonecut" "$top/build-plain/zonecut"
done

stage "build (clang++, sanitizers) and test"
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DZONECUT_SANITIZE=ON -DZONECUT_TESTS=ON >/dev/null
cmake --build "$top/build-sanitize" -j"$jobs"
ctest --test-dir "$top/build-sanitize" -j"$jobs" --output-on-failure --no-tests=error

stage "fuzz the whole run for ${ZONECUT_FUZZ_SECONDS:=120} s"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZONECUT_FUZZ=ON -DZONECUT_TESTS=OFF >/dev/null
cmake --build "$top/build-fuzz" -j"$jobs" --target fuzz_pipeline
rm -rf "$top/build-fuzz/corpus" "$top/build-fuzz/findings" && mkdir -p "$top/build-fuzz/corpus" "$top/build-fuzz/findings"
(cd "$top/build-fuzz/findings" && "$top/build-fuzz/fuzz_pipeline" -fork="$jobs" \
  -max_total_time="$ZONECUT_FUZZ_SECONDS" -max_len=4096 -timeout=20 -close_fd_mask=1 \
  "$top/build-fuzz/corpus" "$top/tests/fuzz/corpus" 2>&1 | tail -n 3)
if ls "$top/build-fuzz/findings"/crash-* "$top/build-fuzz/findings"/timeout-* >/dev/null 2>&1; then
  echo "fuzz: the fuzzer found inputs that break the program:"; ls "$top/build-fuzz/findings"; exit 1
fi
echo "fuzz: no finding"

stage "Windows programs under Wine: the same golden cases, two runs in one folder, the mode, the BAT and the zips"
export WINEPREFIX="$top/build-wine/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$top/build-wine" && mkdir -p "$top/build-wine"
bash "$top/scripts/package.sh"
for arch in i686 x86_64; do
  echo "-- $arch"
  python3 "$top/tests/golden.py" --wine "$top/build-win-$arch/ZONECUT.EXE" "$top"/tests/golden/*.case
  python3 "$top/tests/race_test.py" --wine "$top/build-win-$arch/ZONECUT.EXE" "$top/bench/make_exchange.py" 20
  python3 "$top/tests/folder_test.py" --wine "$top/build-win-$arch/ZONECUT.EXE"
  python3 "$top/tests/rotation_test.py" --wine "$top/build-win-$arch/ZONECUT.EXE"
  python3 "$top/tests/property_test.py" --wine "$top/build-win-$arch/ZONECUT.EXE" --seeds 932,2272,2,6,10,14
  python3 "$top/tests/circle_test.py" --wine "$top/build-win-$arch/ZONECUT.EXE" --seeds 0,1,2,3
  for bench in bench bench99 benchstar benchsolid; do
    python3 "$top/bench/compare_builds.py" "$top/build/$bench.txt" "$top/build/zonecut" \
      "$top/build-win-$arch/ZONECUT.EXE"
  done
  for bench in benchdrawn benchdrawnsolid; do
    python3 "$top/bench/compare_builds.py" "$top/build/$bench.txt" "$top/build/zonecut" \
      "$top/build-win-$arch/ZONECUT.EXE" -r99
  done
done
python3 "$top/tests/check_package.py" "$top"/dist/zonecut-*-win32.zip "$top"/dist/zonecut-*-win64.zip
