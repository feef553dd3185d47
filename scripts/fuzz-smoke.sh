#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a
# bounded time from its seed corpus in fuzz/corpus/<target>. Exits non-zero
# when a target finds a crash, a leak, undefined behaviour or a failed check;
# the input that did it is kept in build-fuzz/findings/<target>/.
# FUZZ_SECONDS sets the time per target (default 60).
#
# The specification targets (path, path_commands: the same with the
# command-level mutator, ring_buffer, phone_book, and racy_counter: a
# parallel test in the controlled mode) are the other way
# round: each must find its planted fault within the time, from an empty
# corpus and the fuzzer seed 1, and print the counter-example below; a run
# that finds nothing, prints another text, or whose saved input does not
# print the same report again, fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
targets=(cli env format z path path_commands ring_buffer phone_book racy_counter)
# Python regular expressions over the report of a specification target.
declare -A expect=(
  [path]='failed \(\d+ shrink steps\):\n\n   add_(vertex|edge) [^\n]* sut\n   protect \(fun \(\) -> check_path \S+ \S+ sut\)\n\n(?s:.*)specification violation in function check_path'
  [ring_buffer]='Test Ring buffer failed \(\d+ shrink steps\):\n\n(   [^\n]+\n){8}\n'
  [racy_counter]='Test bounded counter failed \(\d+ shrink steps\):(?s:.*)no interleaving of the two columns explains these results(?s:.*)Interleaving, \d+ preemptions? \(marked \*\):\n'
  [phone_book]='Test Phone_book tests failed \(\d+ shrink steps\):\n\n(   [^\n]+\n)+\n(?s:.*)specification violation in function find'
)
expect[path_commands]=${expect[path]}

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSTM_BUILD_FUZZERS=ON \
      -DBUILD_TESTING=OFF -DSTM_BUILD_BENCHMARKS=OFF >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One target per core at a time: each still runs for its whole time.
run_target() {
  local t=$1 work findings log status=0 extra=()
  work=$(mktemp -d)
  findings="$build/findings/$t"
  mkdir -p "$findings"
  if [ -f "$root/fuzz/$t.dict" ]; then extra+=("-dict=$root/fuzz/$t.dict"); fi
  # libFuzzer writes the inputs it finds into its first corpus directory:
  # the temporary one, so that the seed corpus in fuzz/corpus stays as it is.
  local corpora=("$work")
  if [ -d "$root/fuzz/corpus/$t" ]; then corpora+=("$root/fuzz/corpus/$t"); fi
  if [ -n "${expect[$t]:-}" ]; then
    extra=(-seed=1)
    corpora=("$work")
  fi
  log="$build/findings/$t.log"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" \
    "${corpora[@]}" >"$log" 2>&1 || status=$?
  rm -rf "$work"
  if [ -n "${expect[$t]:-}" ]; then
    # Found and reported as expected, and the saved input replays the same
    # report: a pass.
    local crash
    crash=$(find "$findings" -name 'crash-*' | head -n 1)
    if [ "$status" -ne 0 ] && [ -n "$crash" ] &&
      { "$build/fuzz/fuzz_$t" "$crash" >"$log.replay" 2>&1 || true; } &&
      python3 "$root/scripts/fuzz_report.py" "${expect[$t]}" "$log" "$log.replay"; then
      status=0
      rm -f "$findings"/crash-* "$log.replay"
    else
      status=1
    fi
  fi
  echo "$status" >"$build/findings/$t.status"
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  status=$(cat "$build/findings/$t.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t FAILED (status $status); input kept in $build/findings/$t/" >&2
    tail -n 40 "$build/findings/$t.log" >&2
    failed+=("$t")
  else
    if [ -n "${expect[$t]:-}" ]; then
      echo "fuzz_$t: found and reported the planted fault"
    else
      echo "fuzz_$t: $(grep -E '^stat::number_of_executed_units' "$build/findings/$t.log" || true)"
    fi
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz smoke: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz smoke: ${#targets[@]} targets ran clean"
