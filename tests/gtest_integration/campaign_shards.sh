#!/usr/bin/env bash
# The blocks of a campaign spread by GoogleTest's sharding variables run the
# same cases as all blocks in one process: the case counts and checksums
# that 50 processes (one shard each) and 7 processes report add up to the
# one process's. Each shard runs the blocks GoogleTest gives it and writes
# the shard status file GoogleTest's protocol asks for.
# Usage: campaign_shards.sh FIXTURE_PROGRAM WORK_DIR
set -euo pipefail
fixture=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX GTEST_SHARD_STATUS_FILE STM_WORKERS STM_BLOCK_SIZE
export STM_GTEST_SEED=12345

CAMPAIGN_CHECKSUM_FILE="$work/one" "$fixture" --gtest_filter='Campaign.Cases/*' >"$work/one.out"
read -r one_cases one_sum <"$work/one"
if [ "$one_cases" != 5000 ]; then
  echo "one process ran $one_cases cases, not 5000"
  exit 1
fi

for shards in 50 7; do
  sums="$work/sums_$shards"
  pids=()
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i GTEST_SHARD_STATUS_FILE="$work/status_${shards}_$i" \
      CAMPAIGN_CHECKSUM_FILE="$sums" "$fixture" --gtest_filter='Campaign.Cases/*' \
      >"$work/shard_${shards}_$i.out" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  total_cases=0
  total_sum=0
  lines=0
  while read -r c s; do
    total_cases=$((total_cases + c))
    total_sum=$((total_sum + s))
    lines=$((lines + 1))
  done <"$sums"
  for ((i = 0; i < shards; i++)); do
    if [ ! -e "$work/status_${shards}_$i" ]; then
      echo "shard $i of $shards wrote no status file"
      exit 1
    fi
  done
  ran=$(cat "$work"/shard_"${shards}"_*.out | grep -c '^\[       OK \] Campaign.Cases/block_' || true)
  echo "$shards processes: $lines reports, $ran blocks, $total_cases cases, checksum $total_sum;" \
    "one process: $one_cases cases, checksum $one_sum"
  if [ "$lines" != "$shards" ] || [ "$ran" != 50 ] || [ "$total_cases" != "$one_cases" ] ||
    [ "$total_sum" != "$one_sum" ]; then
    exit 1
  fi
done
