#!/usr/bin/env bash
# Replays 1,000 injected failures (counters broken at different values,
# under the sequential and the parallel test, from many seeds) by their
# replay tokens, and prints how many reproduced, the cases drawn by the
# original runs and by the replays, and the median and slowest replay.
#   bench/replay.sh [STM_REPLAY_INJECTED] [COUNT]
#     STM_REPLAY_INJECTED  default: build/tests/STM/replay/STM_replay_injected
#     COUNT                failures to replay (default 1000)
# Exits non-zero when a token did not reproduce its failure.
set -euo pipefail
prog=${1:-$(dirname "$0")/../build/tests/STM/replay/STM_replay_injected}
count=${2:-1000}
echo "sequential:"
"$prog" "$count" sequential
echo "sequential and parallel, one each in turn:"
"$prog" "$count"
echo "sequential and parallel in the controlled mode, one each in turn:"
"$prog" "$count" controlled
