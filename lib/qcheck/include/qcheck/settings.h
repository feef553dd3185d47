// The environment variables of the library, each read in one place only:
// QCHECK_LONG_FACTOR when a test is made (`QCheck::Test::make`), and
// QCHECK_MSG_INTERVAL, QCHECK_STATS and QCHECK_REGRESSION_TESTS by the
// console runner's start-up, the campaign variables (STM_WORKERS,
// STM_BLOCK_SIZE, STM_SHARD) by the runner's start-up and the GoogleTest
// integration. Nothing else in the library reads the environment; the
// runner passes what it read down with the command line's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qcheck/campaign.h"

namespace QCheck::Settings {

/// The long factor from QCHECK_LONG_FACTOR, 1 when unset. A value that is not
/// an integer throws Exn::Failure("int_of_string"); a negative one throws
/// Invalid_argument("QCHECK_LONG_FACTOR must be >= 0 but value is <n>") --
/// unless a host checks the variable itself (below): a bad value is then 1.
std::int64_t long_factor();

/// Set by a host that reads QCHECK_LONG_FACTOR itself, only for tests it runs
/// in long mode, and reports a bad value there (the GoogleTest integration):
/// making a test then never fails on the variable. False until set.
void set_long_factor_checked_by_host(bool on) noexcept;

/// The minimum number of seconds between two progress lines, from
/// QCHECK_MSG_INTERVAL, 0.1 when unset. A value that is not a decimal number
/// throws Invalid_argument("QCHECK_MSG_INTERVAL must be a float"); a negative
/// one throws Invalid_argument("QCHECK_MSG_INTERVAL must be >= 0 but value
/// is <x>") with x as `Text::float_text` prints it (-1.).
double message_interval();

/// Whether QCHECK_STATS asks for statistics: "1" yes, unset, empty or "0"
/// no; any other value throws Invalid_argument("QCHECK_STATS must be 0 or 1").
bool statistics();

/// What the environment asks of campaigns ("qcheck/campaign.h"); each unset
/// when its variable is unset or empty:
///   STM_WORKERS=N     N >= 0 workers (0: one per core)
///   STM_BLOCK_SIZE=B  B >= 1 cases per block
///   STM_SHARD=i/n     shard i of n, 0 <= i < n (the console runner only)
/// Another value throws Invalid_argument("STM_WORKERS must be an integer >=
/// 0 but value is \"x\"", and alike).
struct campaign_overrides {
  std::optional<std::int64_t> workers;
  std::optional<std::int64_t> block_size;
  std::optional<std::int64_t> shard, shards;
  /// Whether any is set.
  bool any() const noexcept { return workers || block_size || shards; }
  /// The set ones as shell assignments, each followed by a space, for a
  /// replay line: "STM_BLOCK_SIZE=B STM_WORKERS=N STM_SHARD=i/n ". The cases
  /// depend on the block size and the shard; the workers change nothing but
  /// the time, and are kept so that the replay runs as the failing run did.
  std::string replay_words() const;
  /// `c` (a test's own campaign, or nothing) with these applied: a test
  /// without a campaign gets the default one when any is set.
  std::optional<Test::campaign> applied_to(std::optional<Test::campaign> c) const;
};
/// Read from the environment.
campaign_overrides campaign_environment();
/// Read through `lookup` (a variable's value, or null when unset).
campaign_overrides read_campaign(const char* (*lookup)(const char* name));

/// Whether QCHECK_REGRESSION_TESTS asks the console runner to print each
/// failure's regression test (when its arbitrary writes one): "1" yes, any
/// other value or none no. Never an error, unlike the older variables, so
/// that no environment changes what a program that writes no regression
/// test prints.
bool regression_tests();

/// The number that `text` writes in decimal, or nothing: an optional sign,
/// then digits with an optional fraction ("1", "1.", "1.5", ".5"), then an
/// optional exponent ("e-3", "E+2"); nothing before or after. Hexadecimal
/// forms, "inf" and "nan" are not decimal numbers.
std::optional<double> parse_decimal(std::string_view text);

}  // namespace QCheck::Settings
