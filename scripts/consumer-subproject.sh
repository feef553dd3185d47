#!/usr/bin/env bash
# CI: the checkout as a subproject of a consumer with strict warnings. A
# generated top project adds the checkout with add_subdirectory, then
# tests/consumer and every examples/*/ folder with a CMakeLists.txt, all in
# Release under CMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Wshadow
# -Wconversion -Werror"; the checkout is EXCLUDE_FROM_ALL, so only the
# consumers' programs and what they link are built, then their tests run.
# Then tests/consumer/core is configured again with GMP made unfindable, and
# nothing that builds it may name GMP. Work folder: build-consumer-subproject/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build-consumer-subproject"
jobs=$(nproc 2>/dev/null || echo 2)
strict="-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror"

bash "$root/scripts/setup.sh"
rm -rf "$work"
mkdir -p "$work/top"

projects=("$root/tests/consumer")
for d in "$root"/examples/*/; do
  if [ -f "$d/CMakeLists.txt" ]; then projects+=("${d%/}"); fi
done

{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(stm_subproject_consumer LANGUAGES CXX)"
  echo "enable_testing()"
  echo "add_subdirectory(\"$root\" vetra_stm EXCLUDE_FROM_ALL)"
  for p in "${projects[@]}"; do
    echo "add_subdirectory(\"$p\" \"$(basename "$p")\")"
  done
} >"$work/top/CMakeLists.txt"

cmake -S "$work/top" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="$strict" >/dev/null
cmake --build "$work/build" -j "$jobs"
# One test at a time: they are short, and some look for races a busy machine hides.
ctest --test-dir "$work/build" --output-on-failure

echo "consumer-subproject: tests/consumer/core without GMP"
# GMP made unfindable: the checkout leaves out the libraries that link it, and
# nothing that builds the engine-only consumer names GMP (configured only:
# the same libraries were built above).
mkdir -p "$work/top-no-gmp"
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(stm_subproject_no_gmp LANGUAGES CXX)"
  echo "enable_testing()"
  echo "add_subdirectory(\"$root\" vetra_stm EXCLUDE_FROM_ALL)"
  echo "add_subdirectory(\"$root/tests/consumer/core\" core)"
} >"$work/top-no-gmp/CMakeLists.txt"
cmake -S "$work/top-no-gmp" -B "$work/build-no-gmp" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="$strict" -DCMAKE_DISABLE_FIND_PACKAGE_GMP=ON >"$work/no-gmp.log"
grep -q "GMP not found" "$work/no-gmp.log" || {
  echo "consumer-subproject: the checkout did not go without GMP" >&2
  exit 1
}
for program in stm_consumer_register_correct stm_consumer_register_faulty; do
  if ninja -C "$work/build-no-gmp" -t commands "$program" | grep -q gmp; then
    echo "consumer-subproject: building $program names GMP" >&2
    exit 1
  fi
done

echo "consumer-subproject: every public header alone, with clang"
cmake -S "$root" -B "$root/build-headers-clang" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DSTM_TEST_AREAS=headers -DSTM_BUILD_BENCHMARKS=OFF -DSTM_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$root/build-headers-clang" -j "$jobs" --target stm_headers
