#!/usr/bin/env bash
# Runs the Path benchmark scenarios REPEATS times each (default 5): one line
# per run, then the median line of each scenario and subject (the engine, or
# the plain loop without it).
#   bench/run.sh [PATH_SCENARIOS]   (default: build/bench/path_scenarios)
set -euo pipefail
prog=${1:-$(dirname "$0")/../build/bench/path_scenarios}
repeats=${REPEATS:-5}
runs=()
for scenario in "S1 1 20" "S2 1" "bare 1"; do
  for ((i = 0; i < repeats; i++)); do
    # shellcheck disable=SC2086
    line=$("$prog" $scenario 2>/dev/null)
    echo "$line"
    runs+=("$line")
  done
done
printf '%s\n' "${runs[@]}" | python3 -c '
import statistics, sys
groups = {}
for line in sys.stdin:
    fields = dict(f.split("=", 1) for f in line.split())
    groups.setdefault((fields["subject"], fields["scenario"]), []).append(fields)
for runs in groups.values():
    out = []
    for key in runs[0]:
        values = [r[key] for r in runs]
        try:
            m = statistics.median(float(v) for v in values)
        except ValueError:
            out.append("%s=%s" % (key, values[0]))
            continue
        out.append("%s=%s" % (key, "%.6f" % m if any("." in v for v in values) else "%d" % m))
    print("median", " ".join(out))
'
