#!/usr/bin/env bash
# Runs the test program under valgrind and checks that it is clean: no
# invalid access, no leak. Then reports the peak memory of a plain run.
# Usage: valgrind_main.sh MAIN [FAILING_VARIANT]
#   MAIN            the program `main`, run as by default (no arguments)
#   FAILING_VARIANT a variant that finds a failure, so that shrinking and the
#                   violation message run under valgrind too (seed 42)
# Exits 0 when clean, 1 otherwise.
set -uo pipefail
main=$1
variant=${2:-}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0

# Runs one program under valgrind. `expect` is the program's own exit status
# (0 all passed, 1 a test failed; "any" for either); 3 means valgrind found
# an error.
check() {
  local expect=$1
  shift
  valgrind --leak-check=full --error-exitcode=3 --log-file="$log" "$@" >/dev/null
  local rc=$?
  local summary
  summary=$(grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost" "$log" | sed 's/^==[0-9]*== *//')
  local status_ok=1
  if [ "$expect" = any ]; then
    [ "$rc" -eq 0 ] || [ "$rc" -eq 1 ] || status_ok=0
  else
    [ "$rc" -eq "$expect" ] || status_ok=0
  fi
  if [ "$status_ok" -ne 1 ] || ! grep -q "ERROR SUMMARY: 0 errors" "$log" \
     || grep -qE "(definitely|indirectly|possibly) lost: [1-9]" "$log"; then
    echo "NOT CLEAN (exit status $rc, expected $expect): $*"
    cat "$log"
    status=1
  else
    echo "clean: $*"
  fi
  echo "$summary" | sed 's/^/  /'
}

# The default run: a random seed, so a failure found by chance is allowed.
check any "$main"
if [ -n "$variant" ]; then check 1 "$variant" --seed 42; fi

if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$main" >/dev/null 2>"$log"
  echo "peak memory of main's default run: $(grep 'Maximum resident set size' "$log" | awk '{print $NF}') KiB (maximum resident set size)"
fi
exit $status
