#!/usr/bin/env bash
# Time for a specification's fuzz target to find its fault from an empty
# corpus: RUNS runs (default 10) with the fuzzer seeds 1..RUNS, JOBS at a
# time (default 5), each bounded by LIMIT seconds (default 60). Prints per
# run the seconds to the failure and whether the report holds EXPECT (a
# Python regular expression over the printed counter-example), then the
# median over the runs (a run that found nothing counts as LIMIT).
#   bench/fuzz_find.sh FUZZ_BINARY EXPECT
set -euo pipefail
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
  if [ "$status" -ne 0 ] && python3 -c 'import re, sys
sys.exit(0 if re.search(sys.argv[1], open(sys.argv[2], errors="replace").read()) else 1)' \
    "$expect" "$dir/log"; then found=yes; fi
  echo "seed=$seed seconds=$(echo "$end - $start" | bc) status=$status found=$found" >"$dir/result"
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
times = []
for path in sys.argv[2:]:
    fields = dict(f.split("=", 1) for f in open(path).read().split())
    times.append(float(fields["seconds"]) if fields["found"] == "yes" else limit)
found = sum(t < limit for t in times)
print("found %d of %d, median %.2f s, max %.2f s" % (found, len(times), statistics.median(times), max(times)))
PY
if [ -n "${KEEP:-}" ]; then echo "logs in $out"; else rm -rf "$out"; fi
