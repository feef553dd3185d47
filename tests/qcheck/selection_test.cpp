// Choosing tests by name: patterns, and exact names before patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/selection.h"

namespace {

TEST(Selection, PatternsMatchWholeNames) {
  struct row {
    std::string pattern, name;
    bool matches;
  };
  // The less obvious rows: "*aab" against "aaaab" passes only if the star can take more characters
  // after a first partial match fails, "xaybzcd" fails because nothing in the pattern covers the
  // final d, and brackets are literal characters, not a set.
  const std::vector<row> rows = {
      {"Counter", "Counter", true},
      {"Counter", "Counter tests", false},
      {"Counter*", "Counter tests", true},
      {"*tests", "Counter tests", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"?", "", false},
      {"C?unter", "Counter", true},
      {"*a*b*c", "xaybzc", true},
      {"*a*b*c", "xaybzcd", false},
      {"a**b", "ab", true},
      {"*aab", "aaaab", true},
      {"[x]", "[x]", true},
  };
  for (const row& r : rows) {
    EXPECT_EQ(QCheck::Test::name_matches(r.pattern, r.name), r.matches)
        << r.pattern << " ~ " << r.name;
  }
  // Backtracking stays linear: a long name against many stars ends at once.
  EXPECT_FALSE(QCheck::Test::name_matches(std::string(40, '*') + "b", std::string(20000, 'a')));
}

TEST(Selection, AnExactNameWinsOverAPattern) {
  // Only the name matters here: the tests are selected from but never run, so the generator and
  // property are placeholders.
  auto test = [](const std::string& name) {
    return QCheck::Test::make(1, name, QCheck::make(QCheck::Gen::int_bound(1)),
                              [](const std::int64_t&) { return true; });
  };
  // The expected picks are positions in this vector, so reordering it changes them.
  const std::vector<QCheck::Test::t> tests = {test("map*"), test("map add"), test("map remove"),
                                              test("set")};
  using picks = std::vector<std::size_t>;
  // As a pattern this would also pick 1 and 2.
  EXPECT_EQ(QCheck::Test::select(tests, "map*"), picks({0}));
  // No test has this exact name, so it acts as a pattern, and its space rules out "map*" at 0.
  EXPECT_EQ(QCheck::Test::select(tests, "map *"), picks({1, 2}));
  EXPECT_EQ(QCheck::Test::select(tests, "set"), picks({3}));
  EXPECT_EQ(QCheck::Test::select(tests, "*e*"), picks({2, 3}));
  EXPECT_EQ(QCheck::Test::select(tests, "queue"), picks({}));
}

}  // namespace
