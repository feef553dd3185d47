#!/usr/bin/env bash
# Builds the parallel test's own tests, the campaigns' tests, the passing
# parallel examples and the controlled-mode examples with ThreadSanitizer in
# build-tsan/ and runs them; any report fails the run. Only the systems under
# test of the racy stress examples race, and those are not run here: the
# engine's own code must be race-free.
# JOBS sets the build's parallel jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tsan"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTM_WARNINGS_AS_ERRORS=ON -DSTM_BUILD_BENCHMARKS=OFF -DSTM_TEST_AREAS=STM -DSTM_UNITY_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
targets=(STM_parallel_test STM_campaign_test STM_sched_test example_parallel_counter
         example_parallel_counter_lanes example_parallel_map example_controlled_correct_counter
         example_controlled_correct_bank example_controlled_correct_stack
         example_controlled_racy_counter example_controlled_deadlock)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# A report ends the program at once with status 66.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
"$build/tests/STM/parallel/STM_parallel_test" --gtest_brief=1
"$build/tests/STM/public/STM_campaign_test" --gtest_brief=1
"$build/examples/parallel_counter/example_parallel_counter" --seed 1 --no-colors
"$build/examples/parallel_counter/example_parallel_counter_lanes" --seed 1 --no-colors
"$build/examples/parallel_map/example_parallel_map" --seed 1 --no-colors
# Under the controlled mode one thread runs at a time, so even the racy
# modules run race-free: their faults are found and reported without a report.
"$build/tests/STM/sched/STM_sched_test" --gtest_brief=1
"$build/examples/controlled/example_controlled_correct_counter" --seed 1 --no-colors
"$build/examples/controlled/example_controlled_correct_bank" --seed 1 --no-colors
"$build/examples/controlled/example_controlled_correct_stack" --seed 1 --no-colors
"$build/examples/controlled/example_controlled_racy_counter" --seed 1 --no-colors >/dev/null || [ $? -eq 1 ]
"$build/examples/controlled/example_controlled_deadlock" --seed 1 --no-colors >/dev/null || [ $? -eq 1 ]
echo "ThreadSanitizer: no reports"
