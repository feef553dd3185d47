#!/usr/bin/env bash
# Runs every GoogleTest program of a build under valgrind's memcheck and
# checks that each is clean: the program passes, and neither it nor any
# process it forks reads uninitialised memory, accesses memory it does not
# own, or leaks (definitely or indirectly lost blocks). A program that
# replaces the C allocator is skipped.
# Usage: scripts/valgrind-suite.sh [BUILD_DIR]   (default: build)
#   JOBS  programs run at once (default: the number of processors)
# Exits 0 when every program is clean, 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
command -v valgrind >/dev/null || {
  echo "valgrind-suite: valgrind is not installed" >&2
  exit 1
}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

mapfile -t programs < <(find "$build/tests" -type f -executable -name '*_test' | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "valgrind-suite: no test programs under $build/tests" >&2
  exit 1
fi

# The allocation-counting tests replace operator new in the program itself;
# nouserintercepts leaves that replacement in place (valgrind still sees the
# malloc it calls), so their counts stay right.
# shellcheck disable=SC2054  # the commas belong to the option values
valgrind_args=(--error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect
  --show-leak-kinds=definite,indirect --soname-synonyms=somalloc=nouserintercepts)

# Runs one program; its verdict goes to $logs/NAME.verdict, its details to
# $logs/NAME.* (one valgrind log per process, the program's output).
run_one() {
  local program=$1 name
  name=$(basename "$program")
  # A program that replaces the C allocator itself (to make it fail on
  # request) cannot run under memcheck, whose allocator takes its place.
  if nm --defined-only "$program" 2>/dev/null | grep -qE ' T (malloc|calloc|realloc)$'; then
    echo "skipped           $name (replaces the C allocator)" >"$logs/$name.verdict"
    return 0
  fi
  local start=$SECONDS rc=0
  valgrind "${valgrind_args[@]}" --log-file="$logs/$name.%p.vg" "$program" \
    >"$logs/$name.out" 2>&1 || rc=$?
  local seconds=$((SECONDS - start)) dirty=()
  for log in "$logs/$name".*.vg; do
    # A forked child ended by a signal writes no summary; the others must say 0.
    if grep -q "ERROR SUMMARY:" "$log" && ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
      dirty+=("$log")
    fi
  done
  if [ "$rc" -eq 0 ] && [ ${#dirty[@]} -eq 0 ]; then
    echo "clean      $(printf %4ds "$seconds")  $name" >"$logs/$name.verdict"
  else
    {
      echo "NOT CLEAN  $(printf %4ds "$seconds")  $name (exit status $rc)"
      [ "$rc" -eq 0 ] || tail -n 40 "$logs/$name.out"
      for log in "${dirty[@]}"; do cat "$log"; done
    } >"$logs/$name.verdict"
    return 1
  fi
}

failed=0
running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$program" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

cat "$logs"/*.verdict
if [ "$failed" -ne 0 ]; then
  echo "valgrind-suite: some programs are not clean"
  exit 1
fi
echo "valgrind-suite: every program clean"
