#!/usr/bin/env bash
# Time for a specification's fuzz target to find its fault from an empty
# corpus: RUNS runs (default 10) with the fuzzer seeds 1..RUNS, JOBS at a
# time (default 5), each bounded by LIMIT seconds (default 60). Prints per
# run the seconds to the failure, the inputs the fuzzer had run by its last
# status line, and whether the report holds EXPECT (a Python regular
# expression over the printed counter-example), then the medians over the
# runs (a run that found nothing counts as LIMIT). KEEP=1 keeps the logs.
#   bench/fuzz_find.sh FUZZ_BINARY EXPECT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$1
expect=$2
runs=${RUNS:-10}
jobs=${JOBS:-5}
limit=${LIMIT:-60}
out=$(mktemp -d)

one() {
  local seed=$1 dir="$out/$1" start end status=0
  mkdir -p "$dir/corpus"
  start=$(date +%s.%N)
  "$bin" -seed="$seed" -max_total_time="$limit" -artifact_prefix="$dir/" "$dir/corpus" \
    >"$dir/log" 2>&1 || status=$?
  end=$(date +%s.%N)
  local found=no
  if [ "$status" -ne 0 ] && python3 "$root/scripts/fuzz_report.py" "$expect" "$dir/log" 2>/dev/null; then
    found=yes
  fi
  # The fuzzer's count of inputs at its last status line before the end
  # (none when the first inputs failed).
  local inputs
  inputs=$({ grep -Eo '^#[0-9]+' "$dir/log" || true; } | tail -n 1 | tr -d '#')
  echo "seed=$seed seconds=$(echo "$end - $start" | bc) inputs=${inputs:-0} status=$status found=$found" \
    >"$dir/result"
}

for ((s = 1; s <= runs; s++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  one "$s" &
done
wait
cat "$out"/*/result | sort -t= -k2 -n
python3 - "$limit" "$out"/*/result <<'PY'
import statistics, sys
limit = float(sys.argv[1])
times, inputs = [], []
for path in sys.argv[2:]:
    fields = dict(f.split("=", 1) for f in open(path).read().split())
    found = fields["found"] == "yes"
    times.append(float(fields["seconds"]) if found else limit)
    inputs.append(int(fields["inputs"]) if found else float("inf"))
found = sum(t < limit for t in times)
print("found %d of %d, median %.2f s, max %.2f s, median inputs %s" % (
    found, len(times), statistics.median(times), max(times), statistics.median(inputs)))
PY
if [ -n "${KEEP:-}" ]; then echo "logs in $out"; else rm -rf "$out"; fi
