#!/usr/bin/env bash
# The speed-up of a campaign on N workers, each worker count in a fresh
# process (bench/campaign_speedup.cpp), against one worker in a process that
# never started a thread.
#   bench/campaign_speedup.sh BUILD_DIR MODEL COUNT RUNS WORKERS...
set -euo pipefail
build=$1 model=$2 count=$3 runs=$4
shift 4
program="$build/bench/campaign_speedup"
echo "$model model, $count cases in blocks of 100, median of $runs runs, one process per row"
echo "workers  median s  speed-up  of ideal  cpu s  same report"
base=""
first_hash=""
for n in "$@"; do
  line=$("$program" "$model" "$count" "$runs" "$n" | tail -1)
  read -r workers median _ _ cpu same hash <<<"$line"
  [ -n "$base" ] || base=$median
  [ -n "$first_hash" ] || first_hash=$hash
  # The same report in every run of this process and as in the first row's.
  [ "$hash" = "$first_hash" ] || same=NO
  awk -v n="$workers" -v m="$median" -v b="$base" -v c="$cpu" -v s="$same" \
    'BEGIN { printf "%7d  %8.3f  %8.2f  %7.0f%%  %5.2f  %s\n", n, m, b / m, 100 * b / m / n, c, s }'
done
