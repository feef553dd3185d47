// The settings of a run inside GoogleTest, read once from the environment:
//
//   STM_GTEST_SEED     the seed of every test (a native integer); unset: a
//                      seed drawn for the process, 0 .. 2^29-1, and a new one
//                      for each repetition of --gtest_repeat
//   STM_GTEST_LONG     "1" runs each test in long mode (its count times
//                      QCHECK_LONG_FACTOR); "0", empty or unset: normal mode
//   STM_GTEST_VERBOSE  "1" prints the seed and the counts of every test,
//                      passed or not, on standard output; "0", empty or
//                      unset: quiet
//   STM_GTEST_STATS    "1" prints each test's statistics section (as the
//                      console runner does with QCHECK_STATS=1); "0", empty
//                      or unset: none
//   STM_GTEST_REGRESSION "0" leaves out the regression test that a failure
//                      prints when its test writes one (a sequential test
//                      of a specification with `cpp_cmd`); "1", empty or
//                      unset: printed
//   STM_REPLAY         a replay token printed by a failure: the test it
//                      names runs that failing case first (docs/replay.md)
//   STM_FAILURE_DB     the failure database's directory: failures are
//                      stored there and replayed first by the next run
//   STM_REPLAY_TOKENS  "0" leaves the token replay line out of failures;
//                      "1", empty or unset: printed
//   QCHECK_LONG_FACTOR read here only in long mode: an integer >= 0, 1 when
//                      unset; in normal mode it is not looked at
//   STM_WORKERS, STM_BLOCK_SIZE  run every test as a campaign with that many
//                      workers, in blocks of that size ("qcheck/campaign.h",
//                      `QCheck::Settings::campaign_overrides`); STM_SHARD is
//                      not read here: GoogleTest shards the tests themselves
//                      (GTEST_TOTAL_SHARDS, blocks.h)
//
// Any other value is an error that fails every test using the settings; the
// message names the variable and shows the value as an escaped literal.
#pragma once

#include <cstdint>
#include <string>

#include "qcheck/settings.h"

namespace Gtest_integration {

struct settings {
  std::int64_t seed = 0;
  bool seed_given = false;  ///< STM_GTEST_SEED was set: every repetition uses it
  bool long_mode = false;
  bool verbose = false;
  bool statistics = false;  ///< STM_GTEST_STATS=1: print each test's statistics
  /// STM_WORKERS and STM_BLOCK_SIZE (no shard).
  QCheck::Settings::campaign_overrides campaign;
  /// STM_GTEST_REGRESSION (on unless "0"): a failure shows its regression test
  bool regression_tests = true;
  std::string replay;         ///< STM_REPLAY: a token to replay; "" for none
  std::string failure_db;     ///< STM_FAILURE_DB, or `set_failure_db`; "" for none
  bool replay_tokens = true;  ///< STM_REPLAY_TOKENS: the token line of a failure
  /// Why the environment could not be read; empty when it could.
  std::string error;
};

/// The settings of this process: read from the environment on the first call.
const settings& current_settings();

/// Sets the failure database of the tests run after the call ("" for none),
/// as STM_FAILURE_DB does; a program calls it from its main or a test
/// environment.
void set_failure_db(std::string dir);

/// Starts repetition `iteration` (0 for the first) of the test program: from
/// the second on, a seed that was not given is drawn anew, so that repeating
/// adds cases. Called by the integration's GoogleTest event listener.
void start_iteration(int iteration);

/// The settings that `lookup` (a variable's value, or null when unset) gives;
/// `draw_seed` is called only when STM_GTEST_SEED is unset.
settings read_settings(const char* (*lookup)(const char* name), std::int64_t (*draw_seed)());

}  // namespace Gtest_integration
