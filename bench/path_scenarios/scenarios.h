// The three scenarios of the Path benchmark; each prints its result line on
// standard output and returns the process status (0 when the scenario ran
// as it should).
#pragma once

#include <cstdint>

namespace Bench {

/// Find and shrink: the Path test (its check_path raises Not_found) with
/// 100 cases of 0..100 commands, once per seed from `first_seed`; each
/// seed's shrunk counter-example goes to standard error.
int find_and_shrink(std::int64_t first_seed, std::int64_t seeds);
/// Throughput: the correct graph with the engine's sequence lengths, 1000
/// cases, all of which must pass.
int throughput(std::int64_t seed);
/// The commands of `throughput` run on the graph and the model in a plain
/// loop with the same checks.
int bare(std::int64_t seed);

}  // namespace Bench
