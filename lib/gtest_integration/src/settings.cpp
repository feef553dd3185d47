#include "gtest_integration/settings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "exn/exn.h"
#include "qcheck/parse_int.h"
#include "qcheck/seed.h"
#include "qcheck/test.h"
#include "text/text.h"

namespace Gtest_integration {
namespace {

// How a bad value is shown: an escaped literal, so that the failure text
// (and GoogleTest's XML report) holds no raw control or non-ASCII bytes.
std::string shown(const char* value) {
  return Text::quote_string(value);
}

// "0", empty or unset is off, "1" on; anything else records an error.
bool read_switch(const char* name, const char* value, std::string& error) {
  if (value == nullptr || *value == '\0' || std::string_view(value) == "0") return false;
  if (std::string_view(value) == "1") return true;
  if (error.empty()) error = std::string(name) + " must be 0 or 1 but value is " + shown(value);
  return false;
}

// A switch that is on unless it is "0".
bool read_switch_on(const char* name, const char* (*lookup)(const char*), std::string& error) {
  const char* value = lookup(name);
  return value == nullptr || *value == '\0' || read_switch(name, value, error);
}

// QCHECK_LONG_FACTOR, which only long mode reads: an integer >= 0.
void check_long_factor(const char* value, std::string& error) {
  if (value == nullptr || !error.empty()) return;
  const std::optional<std::int64_t> n = QCheck::Test::parse_int(value);
  if (!n || *n < 0) {
    error = std::string("QCHECK_LONG_FACTOR must be an integer >= 0 but value is ") + shown(value);
  }
}

const char* from_environment(const char* name) {
  return std::getenv(name);
}

}  // namespace

settings read_settings(const char* (*lookup)(const char* name), std::int64_t (*draw_seed)()) {
  settings s;
  if (const char* seed = lookup("STM_GTEST_SEED"); seed == nullptr) {
    s.seed = draw_seed();
  } else if (std::optional<std::int64_t> n = QCheck::Test::parse_int(seed)) {
    s.seed = *n;
    s.seed_given = true;
  } else {
    s.error = std::string("STM_GTEST_SEED must be an integer but value is ") + shown(seed);
  }
  s.long_mode = read_switch("STM_GTEST_LONG", lookup("STM_GTEST_LONG"), s.error);
  s.verbose = read_switch("STM_GTEST_VERBOSE", lookup("STM_GTEST_VERBOSE"), s.error);
  s.statistics = read_switch("STM_GTEST_STATS", lookup("STM_GTEST_STATS"), s.error);
  // On unless turned off: a failure that can be pasted as a test, or
  // replayed alone, is the point.
  s.regression_tests = read_switch_on("STM_GTEST_REGRESSION", lookup, s.error);
  if (const char* token = lookup("STM_REPLAY")) s.replay = token;
  if (const char* dir = lookup("STM_FAILURE_DB")) s.failure_db = dir;
  s.replay_tokens = read_switch_on("STM_REPLAY_TOKENS", lookup, s.error);
  if (s.long_mode) check_long_factor(lookup("QCHECK_LONG_FACTOR"), s.error);
  try {
    s.campaign = QCheck::Settings::read_campaign(lookup);
    s.campaign.shard.reset();
    s.campaign.shards.reset();
  } catch (const Exn::Invalid_argument& e) {
    if (s.error.empty()) s.error = e.message();
  }
  return s;
}

namespace {

settings& process_settings() {
  static settings s = read_settings(from_environment, QCheck_base_runner::draw_seed);
  return s;
}

}  // namespace

const settings& current_settings() {
  return process_settings();
}

void set_failure_db(std::string dir) {
  process_settings().failure_db = std::move(dir);
}

void start_iteration(int iteration) {
  settings& s = process_settings();
  if (iteration > 0 && !s.seed_given) s.seed = QCheck_base_runner::draw_seed();
}

}  // namespace Gtest_integration
