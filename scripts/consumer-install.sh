#!/usr/bin/env bash
# CI: the Debian package as a user gets it. Builds the libraries and the
# plug-in (nothing else), makes the package with cpack, unpacks it into a
# fresh prefix with dpkg -x, and builds and runs each consumer project there
# through find_package(vetra_stm): tests/consumer and every examples/*/
# folder with a CMakeLists.txt, each on its own, as a separate checkout would.
# Work folder: build-consumer-install/ (removed and made again).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build-consumer-install"
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/scripts/setup.sh"
rm -rf "$work"
mkdir -p "$work"

echo "consumer-install: libraries and package"
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSTM_WARNINGS_AS_ERRORS=ON -DSTM_BUILD_TESTS=OFF -DSTM_BUILD_BENCHMARKS=OFF \
      -DSTM_BUILD_MAIN=OFF -DSTM_BUILD_EXAMPLES=OFF -DSTM_BUILD_PLUGIN=ON >/dev/null
cmake --build "$work/build" -j "$jobs"
(cd "$work/build" && cpack -G DEB >/dev/null)
deb=$(ls "$work"/build/libvetra-stm-dev_*.deb)
echo "consumer-install: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Depends Recommends | sed 's/^/  /'
dpkg -x "$deb" "$work/prefix"
prefix="$work/prefix/usr"
for f in include/vetra_stm/STM/spec.h lib/cmake/vetra_stm/vetra_stmConfig.cmake \
         lib/cmake/vetra_stm/vetra_stmConfigVersion.cmake lib/libpath_vetra.so; do
  if [ ! -e "$prefix/$f" ]; then
    echo "consumer-install: the package lacks $f" >&2
    exit 1
  fi
done

projects=("$root/tests/consumer")
for d in "$root"/examples/*/; do
  if [ -f "$d/CMakeLists.txt" ]; then projects+=("${d%/}"); fi
done
for p in "${projects[@]}"; do
  name=$(basename "$p")
  echo "consumer-install: $name"
  cmake -S "$p" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$name" -j "$jobs"
  # One test at a time: they are short, and some look for races a busy machine hides.
  ctest --test-dir "$work/$name" --output-on-failure
done
