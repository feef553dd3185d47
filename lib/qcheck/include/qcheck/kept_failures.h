// A test run that keeps its failures: a replay token runs its one failing
// case first, the failure database's entries of the test run next, and only
// then the random cases; a failure found is stored back. The console runner
// and the GoogleTest integration both run tests through it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qcheck/random.h"
#include "qcheck/replay_token.h"
#include "qcheck/test.h"

namespace QCheck::Test {

/// Where kept failures come from and go to.
struct keep_settings {
  /// A token to replay first, already known to name this test.
  std::optional<Replay::token> token;
  /// The failure database's directory; "" for none.
  std::string failure_db;
};

/// What a kept run found.
struct kept_result {
  result r;
  /// Notes on the token and the database (a token that no longer
  /// reproduces, a skipped entry, an entry that could not be stored), for
  /// every reader.
  std::vector<std::string> notes;
  /// Stored failures of this test that pass now and were removed, for
  /// verbose output.
  std::vector<std::string> fixed;
  /// The token of the failure, when the run failed or errored.
  std::optional<Replay::token> token;
  /// Where the failure came from.
  enum class origin { random, token, stored } from = origin::random;
};

/// Runs `test` as `check` does (from `st`), with the kept failures of `keep`
/// first: the token's case, then each stored failure of the test; the first
/// that still fails ends the run with that failure, shrunk on. A stored
/// failure that passes is removed. Any failure is then stored (when a
/// database is given), replacing the entry it came from.
kept_result check_kept(const t& test, Random_state& st, bool long_mode, listener* events,
                       bool statistics, const keep_settings& keep);

}  // namespace QCheck::Test
