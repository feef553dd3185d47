#!/usr/bin/env bash
# CI: the Debian packages as a user gets them. Builds the libraries and the
# plug-in (nothing else) in Release, makes the packages with cpack
# (libvetra-stm-dev and vetra-stm-path-demo), checks them with lintian (any
# error or warning fails), and unpacks them with dpkg -x:
# - the development package alone, with GMP made unfindable: tests/consumer/core,
#   which links only the engine and the runner, must configure, build and
#   pass there without GMP, and requiring the gmp or demo component must fail;
# - both packages: tests/consumer and every examples/*/ folder with a
#   CMakeLists.txt, each on its own as a separate checkout would, and the
#   gmp and demo components required.
# Work folder: build-consumer-install/ (removed and made again).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build-consumer-install"
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/scripts/setup.sh"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "consumer-install: $*" >&2
  exit 1
}

echo "consumer-install: libraries and packages"
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSTM_WARNINGS_AS_ERRORS=ON -DSTM_BUILD_TESTS=OFF -DSTM_BUILD_BENCHMARKS=OFF \
      -DSTM_BUILD_MAIN=OFF -DSTM_BUILD_EXAMPLES=OFF -DSTM_BUILD_PLUGIN=ON >/dev/null
cmake --build "$work/build" -j "$jobs"
(cd "$work/build" && cpack -G DEB >/dev/null)
dev_deb=$(ls "$work"/build/libvetra-stm-dev_*.deb)
demo_deb=$(ls "$work"/build/vetra-stm-path-demo_*.deb)
for deb in "$dev_deb" "$demo_deb"; do
  echo "consumer-install: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
  dpkg-deb --field "$deb" Version Installed-Size Depends Recommends | sed 's/^/  /'
done

echo "consumer-install: lintian"
# Errors and warnings fail. lintian warns on standard error that it runs as
# root, as CI does: that line is dropped.
lintian --fail-on error,warning "$dev_deb" "$demo_deb" \
  2> >(grep -v "running with root privileges" >&2)

# Each package's files, and none of the demo's in the development package.
dpkg -x "$dev_deb" "$work/prefix-dev"
dpkg -x "$dev_deb" "$work/prefix"
dpkg -x "$demo_deb" "$work/prefix"
check_files() {  # check_files PREFIX FILE...: each FILE is in PREFIX
  local prefix=$1
  shift
  for f in "$@"; do
    [ -e "$prefix/$f" ] || fail "$(basename "$(dirname "$prefix")") lacks $f"
  done
}
check_files "$work/prefix-dev/usr" include/vetra_stm/STM/spec.h \
            lib/cmake/vetra_stm/vetra_stmConfig.cmake \
            lib/cmake/vetra_stm/vetra_stmConfigVersion.cmake \
            share/doc/libvetra-stm-dev/copyright share/doc/libvetra-stm-dev/changelog.gz
check_files "$work/prefix/usr" include/vetra_stm/path/path.h include/vetra_stm/path/path_vetra.h \
            lib/vetra_stm/plugins/libpath_vetra.so \
            share/doc/vetra-stm-path-demo/copyright share/doc/vetra-stm-path-demo/changelog.gz
if dpkg-deb -c "$dev_deb" | grep -q "path_vetra\|/path/path.h"; then
  fail "$(basename "$dev_deb") holds the demo's files"
fi

# find_components PREFIX EXPECT COMPONENTS [cmake args...]: a project that
# requires COMPONENTS of vetra_stm configures (EXPECT=ok) or fails (EXPECT=fail).
find_components() {
  local prefix=$1 expect=$2 components=$3
  shift 3
  local dir="$work/find-${components// /-}-$expect"
  mkdir -p "$dir/src"
  cat >"$dir/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(stm_find_components LANGUAGES CXX)
find_package(vetra_stm CONFIG REQUIRED COMPONENTS $components)
CMAKE
  if cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$@" \
       >"$dir/log" 2>&1; then
    status=ok
  else
    status=fail
  fi
  [ "$status" = "$expect" ] || { cat "$dir/log" >&2; fail "COMPONENTS $components: expected $expect"; }
}

echo "consumer-install: core (development package alone, without GMP)"
no_gmp=(-DCMAKE_DISABLE_FIND_PACKAGE_GMP=ON)
core="$work/core"
cmake -S "$root/tests/consumer/core" -B "$core" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$work/prefix-dev/usr" "${no_gmp[@]}" >"$work/core.log"
grep -q "vetra_stm: GMP (libgmp-dev) not found" "$work/core.log" ||
  fail "core: the package's configuration did not go without GMP"
cmake --build "$core" -j "$jobs"
# Nothing of GMP compiled in or linked: no GMP header among the sources'
# dependencies, no GMP library on a link line or among the programs' needs.
if ninja -C "$core" -t deps | grep -q "gmp"; then fail "core: a source includes GMP's headers"; fi
if ninja -C "$core" -t commands | grep -q "gmp"; then fail "core: a command names GMP"; fi
for program in "$core"/stm_consumer_register_*; do
  if readelf -d "$program" | grep -q "NEEDED.*gmp"; then fail "core: $program needs GMP"; fi
done
ctest --test-dir "$core" --output-on-failure
find_components "$work/prefix-dev/usr" fail gmp "${no_gmp[@]}"
find_components "$work/prefix-dev/usr" fail demo "${no_gmp[@]}"
find_components "$work/prefix/usr" ok "gmp demo"

projects=("$root/tests/consumer")
for d in "$root"/examples/*/; do
  if [ -f "$d/CMakeLists.txt" ]; then projects+=("${d%/}"); fi
done
for p in "${projects[@]}"; do
  name=$(basename "$p")
  echo "consumer-install: $name"
  cmake -S "$p" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$work/prefix/usr" >/dev/null
  cmake --build "$work/$name" -j "$jobs"
  # One test at a time: they are short, and some look for races a busy machine hides.
  ctest --test-dir "$work/$name" --output-on-failure
done
