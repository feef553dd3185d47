// A test's campaign as K GoogleTest tests, one per shard, so that whatever
// spreads GoogleTest tests (ctest -j, GoogleTest's own sharding, a build
// system's test shards, a CI matrix) spreads the campaign:
//
//   STM_CAMPAIGN_TEST(Counter, Agrees, 50, STM::sequential_test<Counter_spec>(100000, "Counter"));
//
// registers Counter.Agrees/block_0 .. Counter.Agrees/block_49. Block k runs
// shard k of 50 of the test's campaign ("qcheck/campaign.h"): its own
// campaign when it has one (the block size, the workers), else the default
// one. Together the 50 run every case of the campaign exactly once, in any
// number of processes, and a failing block replays alone by its name
// (--gtest_filter=Counter.Agrees/block_7, the line its failure prints).
#pragma once

#include <cstdint>
#include <functional>

#include "qcheck/test.h"

namespace Gtest_integration {

/// Registers the tests `suite`.`name`/block_0 .. block_{blocks-1} with
/// GoogleTest (before RUN_ALL_TESTS); each calls `make` when it runs and
/// checks shard k of `blocks` as `passes` does. Throws Invalid_argument for
/// `blocks` < 1. Returns true, for a static initialiser.
bool register_blocks(const char* suite, const char* name, std::int64_t blocks,
                     std::function<QCheck::Test::t()> make, const char* file, int line);

}  // namespace Gtest_integration

/// Registers `suite`.`name`/block_0 .. block_{blocks-1}, the shards of the
/// test the expression after `blocks` builds (evaluated when a block runs).
#define STM_CAMPAIGN_TEST(suite, name, blocks, ...)                                             \
  [[maybe_unused]] static const bool stm_campaign_##suite##_##name =                            \
      ::Gtest_integration::register_blocks(                                                     \
          #suite, #name, blocks, []() -> ::QCheck::Test::t { return (__VA_ARGS__); }, __FILE__, \
          __LINE__)
