#include "gtest_integration/settings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "qcheck/parse_int.h"
#include "qcheck/seed.h"
#include "qcheck/test.h"

namespace Gtest_integration {
namespace {

// "0" or unset is off, "1" on; anything else records an error.
bool read_switch(const char* name, const char* value, std::string& error) {
  if (value == nullptr || std::string_view(value) == "0") return false;
  if (std::string_view(value) == "1") return true;
  if (error.empty()) error = std::string(name) + " must be 0 or 1 but value is \"" + value + "\"";
  return false;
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
  } else {
    s.error = std::string("STM_GTEST_SEED must be an integer but value is \"") + seed + "\"";
  }
  s.long_mode = read_switch("STM_GTEST_LONG", lookup("STM_GTEST_LONG"), s.error);
  s.verbose = read_switch("STM_GTEST_VERBOSE", lookup("STM_GTEST_VERBOSE"), s.error);
  s.statistics = read_switch("STM_GTEST_STATS", lookup("STM_GTEST_STATS"), s.error);
  return s;
}

const settings& current_settings() {
  static const settings s = read_settings(from_environment, QCheck_base_runner::draw_seed);
  return s;
}

}  // namespace Gtest_integration
