#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the whole test suite.
# With SANITIZE=1 the suite is built and run with AddressSanitizer and
# UndefinedBehaviorSanitizer (Debug) in a separate build folder, without the
# benchmarks (no test runs them; the plain build compiles them); with
# RELEASE=1 it is built as a Release build (full optimisation, no debug
# information, as users ship) in build-release, without the benchmarks and
# the header check (which the plain build makes). Each test program is
# compiled as one translation unit (STM_UNITY_TESTS): a whole build parses
# the test framework's and our headers once per program, not once per file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
if [ "${SANITIZE:-0}" = 1 ]; then
  build="$root/build-sanitize"
  bash "$root/scripts/build.sh" "$build" -DSTM_UNITY_TESTS=ON -DSTM_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DSTM_BUILD_BENCHMARKS=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "${RELEASE:-0}" = 1 ]; then
  build="$root/build-release"
  bash "$root/scripts/build.sh" "$build" -DSTM_UNITY_TESTS=ON -DCMAKE_BUILD_TYPE=Release \
    -DSTM_BUILD_BENCHMARKS=OFF -DSTM_HEADER_CHECK=OFF
else
  build="$root/build"
  bash "$root/scripts/build.sh" "$build" -DSTM_UNITY_TESTS=ON
fi
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
