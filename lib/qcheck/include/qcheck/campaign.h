// Campaigns: a test's cases cut into blocks of a fixed size, each block drawn
// from a random stream of its own, so that the blocks can run on several
// threads (workers) and in several processes (shards) and still give the
// same cases and the same report as one thread running them in order.
//
// Conventions of a campaign of `count` cases (the long factor applied) in
// blocks of `block_size`:
// - block b (from 0) holds the cases b x block_size .. up to the count; it
//   runs as the check loop runs a test of that many cases, from the state
//   `block_state(start, b)`, so that what it draws depends on the seed and b
//   alone. Block 0 starts from `start` itself: a campaign of one block is
//   the single-stream run;
// - explicit examples (`QCheck::Test::make` with examples) run once, first,
//   in block 0 only: in the shard that holds it, outside every block's case
//   count, as in the single-stream run;
// - discards: a block stops after its cases passed or after its cases plus
//   its share of the test's 200 extra draws were generated; the shares
//   (`block_of`) add up to 200, so the whole campaign draws at most what the
//   single-stream run may;
// - the report is the one of the lowest failing block, shrunk in that
//   block as usual; the counts are those of the blocks before it plus its
//   own; blocks after it are not reported (a worker skips them, or stops at
//   its next step once a lower block failed). Statistics are merged in
//   block order. The "too few passed" warning is judged on the merged
//   counts. None of this depends on the number of workers or on timing;
// - a shard i of n runs the blocks i x m / n .. (i + 1) x m / n - 1 of the m
//   blocks, so that the n shards together run each block exactly once;
// - every worker runs its blocks on systems of its own (the engine's tests
//   make one per case); a property that shares state between cases (a
//   global, a static in a specification) is not safe with more than one
//   worker.
#pragma once

#include <cstdint>

#include "qcheck/random.h"
#include "qcheck/test_result.h"

namespace QCheck::Test {

class t;

/// How a test runs as a campaign.
struct campaign {
  /// Cases per block (at least 1): the unit of work and of randomness. The
  /// cases run depend on it, not on `workers`.
  std::int64_t block_size = 100;
  /// Threads that run blocks (at least 1); 0: one per core.
  std::int64_t workers = 1;
  /// This run's shard, 0 .. shards - 1, of `shards` (at least 1).
  std::int64_t shard = 0;
  std::int64_t shards = 1;

  friend bool operator==(const campaign&, const campaign&) = default;
};

/// The cases of one block, and how many inputs it may draw.
struct block_range {
  std::int64_t first_case = 0;  ///< the block's first case in the test
  std::int64_t count = 0;       ///< its cases
  std::int64_t max_gen = 0;     ///< inputs it may draw (count plus its share of 200)
};

/// The blocks of a campaign of `count` cases: count / block_size rounded up.
std::int64_t block_count(std::int64_t count, std::int64_t block_size) noexcept;
/// Block `b` of that campaign (0 <= b < block_count).
block_range block_of(std::int64_t count, std::int64_t block_size, std::int64_t b) noexcept;
/// The blocks shard `shard` of `shards` runs: [first, end).
struct shard_blocks {
  std::int64_t first = 0, end = 0;
};
shard_blocks blocks_of_shard(std::int64_t blocks, std::int64_t shard, std::int64_t shards) noexcept;

/// The random state block `b` starts from: `start` for block 0, else a state
/// seeded from a mix of `start`'s first outputs and b.
Random_state block_state(const Random_state& start, std::int64_t b) noexcept;

/// The cases `c` gives its shard of a campaign of `count` cases.
std::int64_t shard_cases(std::int64_t count, const campaign& c) noexcept;

/// Runs the cases of `test` that `c` gives its shard, as a campaign from
/// `start` (conventions above). `events` (may be null) receives merged
/// progress from every worker, and the shrink steps of the reported block
/// once all workers are done. Throws Invalid_argument for a block size,
/// worker count or shard out of range; an exception escaping a block (none
/// does from the check loop) is rethrown for the lowest block that raised.
result check_campaign(const t& test, const Random_state& start, const campaign& c,
                      bool long_mode = false, listener* events = nullptr, bool statistics = false);

}  // namespace QCheck::Test
