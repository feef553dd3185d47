// Reading the integration's settings from the environment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gtest_integration/settings.h"

namespace {

// The tests here run read_settings against a made-up environment: each row of a table is assigned
// to this map, lookup answers from it, and drawn_seed supplies a fixed seed, so the results depend
// neither on the real process environment nor on chance. The map is shared by both tests, so it
// has to be assigned before every call to read_settings.
std::map<std::string, std::string> environment;

// Keeps unset and empty apart, as getenv does: a missing name gives null, a name set to "" gives a
// pointer to an empty string. The pointer refers to the string held in the map, so it is good only
// until the next row is assigned.
const char* lookup(const char* name) {
  auto it = environment.find(name);
  return it == environment.end() ? nullptr : it->second.c_str();
}
// A constant in place of a random draw: a row that sets no STM_GTEST_SEED expects exactly 4242,
// while one that sets "0x10" expects 16.
std::int64_t drawn_seed() {
  return 4242;
}

struct settings_case {
  std::map<std::string, std::string> env;
  std::int64_t seed;
  bool long_mode;
  bool verbose;
  // Empty when the row must be accepted. Otherwise it is the exact message expected, and the seed
  // and the two flags of the row are not compared.
  std::string error;
};

TEST(GtestSettings, ReadFromTheEnvironment) {
  const settings_case cases[] = {
      {{}, 4242, false, false, ""},
      {{{"STM_GTEST_SEED", "17"}}, 17, false, false, ""},
      {{{"STM_GTEST_SEED", "-3"}}, -3, false, false, ""},
      {{{"STM_GTEST_SEED", "0x10"}}, 16, false, false, ""},
      {{{"STM_GTEST_LONG", "1"}, {"STM_GTEST_VERBOSE", "1"}}, 4242, true, true, ""},
      {{{"STM_GTEST_LONG", "0"}, {"STM_GTEST_VERBOSE", "0"}}, 4242, false, false, ""},
      {{{"STM_GTEST_SEED", "abc"}},
       0,
       false,
       false,
       "STM_GTEST_SEED must be an integer but value is \"abc\""},
      {{{"STM_GTEST_SEED", ""}},
       0,
       false,
       false,
       "STM_GTEST_SEED must be an integer but value is \"\""},
      {{{"STM_GTEST_SEED", "99999999999999999999"}},
       0,
       false,
       false,
       "STM_GTEST_SEED must be an integer but value is \"99999999999999999999\""},
      {{{"STM_GTEST_LONG", "yes"}},
       4242,
       false,
       false,
       "STM_GTEST_LONG must be 0 or 1 but value is \"yes\""},
      // Empty is off, for every switch (as QCHECK_STATS="" is).
      {{{"STM_GTEST_VERBOSE", ""}, {"STM_GTEST_LONG", ""}, {"STM_GTEST_STATS", ""}},
       4242,
       false,
       false,
       ""},
      {{{"STM_GTEST_STATS", "2"}},
       4242,
       false,
       false,
       "STM_GTEST_STATS must be 0 or 1 but value is \"2\""},
      // QCHECK_LONG_FACTOR matters, and is checked, in long mode only.
      {{{"QCHECK_LONG_FACTOR", "abc"}}, 4242, false, false, ""},
      {{{"QCHECK_LONG_FACTOR", ""}, {"STM_GTEST_LONG", "0"}}, 4242, false, false, ""},
      {{{"QCHECK_LONG_FACTOR", "3"}, {"STM_GTEST_LONG", "1"}}, 4242, true, false, ""},
      {{{"QCHECK_LONG_FACTOR", "abc"}, {"STM_GTEST_LONG", "1"}},
       4242,
       true,
       false,
       "QCHECK_LONG_FACTOR must be an integer >= 0 but value is \"abc\""},
      {{{"QCHECK_LONG_FACTOR", ""}, {"STM_GTEST_LONG", "1"}},
       4242,
       true,
       false,
       "QCHECK_LONG_FACTOR must be an integer >= 0 but value is \"\""},
      {{{"QCHECK_LONG_FACTOR", "-2"}, {"STM_GTEST_LONG", "1"}},
       4242,
       true,
       false,
       "QCHECK_LONG_FACTOR must be an integer >= 0 but value is \"-2\""},
      // Raw bytes of a bad value are shown escaped, never as they are.
      {{{"STM_GTEST_SEED", "\xff\x01\"x"}},
       0,
       false,
       false,
       "STM_GTEST_SEED must be an integer but value is \"\\255\\001\\\"x\""},
      {{{"STM_GTEST_LONG", "\xc3("}},
       4242,
       false,
       false,
       "STM_GTEST_LONG must be 0 or 1 but value is \"\\195(\""},
      // The first error is the one reported.
      {{{"STM_GTEST_SEED", "x"}, {"STM_GTEST_LONG", "2"}},
       0,
       false,
       false,
       "STM_GTEST_SEED must be an integer but value is \"x\""},
  };
  for (const settings_case& c : cases) {
    // Replaces the whole map, so no variable of the previous row is left over.
    environment = c.env;
    const Gtest_integration::settings s = Gtest_integration::read_settings(lookup, drawn_seed);
    SCOPED_TRACE(testing::Message() << "case with seed " << c.seed << " error " << c.error);
    EXPECT_EQ(s.error, c.error);
    // After an error only the message counts: the 0 in the seed column of the "abc" row is never
    // checked against the result.
    if (c.error.empty()) {
      EXPECT_EQ(s.seed, c.seed);
      // A map holds a name at most once, so the count is 1 exactly when the row sets the seed,
      // even if it set it to the drawn value.
      EXPECT_EQ(s.seed_given, c.env.count("STM_GTEST_SEED") == 1);
      EXPECT_EQ(s.long_mode, c.long_mode);
      EXPECT_EQ(s.verbose, c.verbose);
    }
  }
}

// Unlike long mode and verbose, this switch is on when unset or empty, and only "0" turns it off
// without an error.
TEST(GtestSettings, RegressionTestsAreOnUnlessTurnedOff) {
  struct row {
    std::map<std::string, std::string> env;
    bool on;
    std::string error;
  };
  const row rows[] = {
      {{}, true, ""},
      {{{"STM_GTEST_REGRESSION", ""}}, true, ""},
      {{{"STM_GTEST_REGRESSION", "1"}}, true, ""},
      {{{"STM_GTEST_REGRESSION", "0"}}, false, ""},
      {{{"STM_GTEST_REGRESSION", "no"}},
       false,
       "STM_GTEST_REGRESSION must be 0 or 1 but value is \"no\""},
  };
  for (const row& r : rows) {
    environment = r.env;
    const Gtest_integration::settings s = Gtest_integration::read_settings(lookup, drawn_seed);
    // Compared for the rejected value too: "no" must give the error and also leave regression
    // tests off.
    EXPECT_EQ(s.regression_tests, r.on) << r.error;
    EXPECT_EQ(s.error, r.error);
  }
}

}  // namespace
