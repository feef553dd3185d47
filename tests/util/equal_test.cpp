#include "util/equal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "plist/plist.h"

namespace {

using namespace Util::Equal;

// Reads `items` one by one, counting the reads.
std::function<std::optional<int>()> reader(std::vector<int> items, int* reads) {
  auto next = std::make_shared<std::size_t>(0);
  return [items, next, reads]() -> std::optional<int> {
    ++*reads;
    if (*next == items.size()) return std::nullopt;
    return items[(*next)++];
  };
}

const auto eq_int = [](int a, int b) { return a == b; };

TEST(Equal, Floats) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct float_case {
    double a, b;
    bool expected;
  };
  const std::vector<float_case> cases = {
      {nan, nan, true},           {0.0, -0.0, true},
      {1.5, 1.5, true},           {nan, 1.0, false},
      {1.0, nan, false},          {1.0, 2.0, false},
      {INFINITY, INFINITY, true}, {INFINITY, -INFINITY, false},
      {-nan, nan, true},
  };
  for (const float_case& c : cases) {
    EXPECT_EQ(equal_float(c.a, c.b), c.expected) << c.a << " " << c.b;
  }
}

TEST(Equal, ScalarsAndExceptions) {
  EXPECT_TRUE(equal_unit({}, {}));
  EXPECT_FALSE(equal_bool(true, false));
  EXPECT_TRUE(equal_int(-4, -4));
  EXPECT_FALSE(equal_int64(1, 2));
  EXPECT_FALSE(equal_char('a', 'b'));
  EXPECT_TRUE(equal_string(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(equal_string(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_TRUE(equal_exn(Exn::value::of(Exn::Not_found()), Exn::value::of(Exn::Not_found())));
  EXPECT_TRUE(equal_exn(Exn::value::of(Exn::Failure("x")), Exn::value::of(Exn::Failure("x"))));
  EXPECT_FALSE(equal_exn(Exn::value::of(Exn::Failure("x")), Exn::value::of(Exn::Failure("y"))));
  EXPECT_FALSE(
      equal_exn(Exn::value::of(Exn::Failure("x")), Exn::value::of(Exn::Invalid_argument("x"))));
}

TEST(Equal, OptionsAndResults) {
  using R = Values::result<int, std::string>;
  auto eq_string = [](const std::string& a, const std::string& b) { return a == b; };
  EXPECT_TRUE(equal_option(eq_int, std::optional<int>(), std::optional<int>()));
  EXPECT_FALSE(equal_option(eq_int, std::optional<int>(1), std::optional<int>()));
  EXPECT_FALSE(equal_option(eq_int, std::optional<int>(), std::optional<int>(1)));
  EXPECT_TRUE(equal_option(eq_int, std::optional<int>(2), std::optional<int>(2)));
  EXPECT_TRUE(equal_result(eq_int, eq_string, R::ok(1), R::ok(1)));
  EXPECT_FALSE(equal_result(eq_int, eq_string, R::ok(1), R::ok(2)));
  EXPECT_TRUE(equal_result(eq_int, eq_string, R::error("e"), R::error("e")));
  EXPECT_FALSE(equal_result(eq_int, eq_string, R::error("e"), R::error("f")));
  EXPECT_FALSE(equal_result(eq_int, eq_string, R::ok(1), R::error("1")));
  // Ok and Error never compare: the element equalities are not asked.
  auto never = [](const auto&, const auto&) -> bool { throw Exn::Failure("asked"); };
  EXPECT_FALSE(equal_result(never, never, R::ok(1), R::error("1")));
}

TEST(Equal, ListsAndArrays) {
  using V = std::vector<int>;
  struct seq_case {
    V a, b;
    bool expected;
  };
  const std::vector<seq_case> cases = {
      {{}, {}, true},       {{1, 2}, {1, 2}, true},  {{1, 2}, {1}, false},
      {{1}, {1, 2}, false}, {{1, 2}, {2, 1}, false}, {{}, {0}, false},
  };
  for (const seq_case& c : cases) {
    EXPECT_EQ(equal_list(eq_int, c.a, c.b), c.expected);
    EXPECT_EQ(equal_array(eq_int, c.a, c.b), c.expected);
    EXPECT_EQ(equal_list(eq_int, Plist::plist<int>::of_range(c.a.begin(), c.a.end()),
                         Plist::plist<int>::of_range(c.b.begin(), c.b.end())),
              c.expected);
  }
  // The element equality is asked with the first list's element first.
  std::vector<std::pair<int, int>> asked;
  auto noting = [&](int a, int b) {
    asked.emplace_back(a, b);
    return true;
  };
  EXPECT_TRUE(equal_array(noting, V{1, 2}, V{3, 4}));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 3}, {2, 4}}));
}

TEST(Equal, SequencesAreReadInTurn) {
  struct seq_case {
    std::vector<int> a, b;
    bool expected;
    int reads_a, reads_b;
  };
  const std::vector<seq_case> cases = {
      {{}, {}, true, 1, 1},
      {{1, 2}, {1, 2}, true, 3, 3},
      {{1}, {1, 2}, false, 2, 2},           // a strictly shorter one
      {{1, 2}, {1}, false, 2, 2},           // a strictly longer one
      {{5, 1, 1}, {6, 1, 1}, false, 1, 1},  // stops at the first difference
  };
  for (const seq_case& c : cases) {
    int reads_a = 0;
    int reads_b = 0;
    EXPECT_EQ(equal_seq(eq_int, reader(c.a, &reads_a), reader(c.b, &reads_b)), c.expected);
    EXPECT_EQ(reads_a, c.reads_a);
    EXPECT_EQ(reads_b, c.reads_b);
  }
}

}  // namespace
