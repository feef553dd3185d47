// `Set`: of_list, single-element operations (add keeps a stored equal
// element), merges, predicates and the order of sets.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "show.h"
#include "tagged.h"
#include "vetra_runtime/quorelstdlib_set.h"

namespace {

namespace Set = Vetra_runtime::Quorelstdlib::Set;
using Cases::z;
using Cases::zl;

// Sets are shown from greatest to least with duplicates gone, whatever the order of the input.
// Adding a member changes nothing, and a new element lands at its place in the order: 3 goes in
// front of 2 and 1, 0 behind them. Choosing gives the greatest element; on an empty set it raises,
// or gives None in the `_opt` form.
TEST(Set, ConstructionAndSingleElementOperations) {
  const auto s = Set::of_list(zl({2, 1, 2}));
  std::vector<Cases::row> rows = {
      ROW(Set::of_list(zl({2, 1, 2})), "[2; 1]"),
      ROW(Set::of_list(zl({-3, 7, 0, 7, -3, 7})), "[7; 0; -3]"),
      ROW(Set::of_seq(zl({1, 1})), "[1]"),
      ROW(Set::to_list(s), "[2; 1]"),
      ROW(Set::to_seq(s), "[2; 1]"),
      ROW(Set::cardinal(s), "2"),
      ROW(Set::cardinal(Set::empty<Z::t>()), "0"),
      ROW(Set::is_empty(Set::empty<Z::t>()), "true"),
      ROW(Set::is_empty(s), "false"),
      ROW(Set::mem(z(1), s), "true"),
      ROW(Set::mem(z(0), s), "false"),
      ROW(Set::add(z(1), s), "[2; 1]"),
      ROW(Set::add(z(3), s), "[3; 2; 1]"),
      ROW(Set::add(z(0), s), "[2; 1; 0]"),
      ROW(Set::singleton(z(4)), "[4]"),
      ROW(Set::remove(z(2), s), "[1]"),
      ROW(Set::remove(z(1), Set::remove(z(2), s)), "[]"),
      ROW(Set::remove(z(9), s), "[2; 1]"),
      ROW(Set::choose(s), "2"),
      ROW(Set::choose(Set::empty<Z::t>()), "raises Invalid_argument(\"choose\")"),
      ROW(Set::choose_opt(s), "Some 2"),
      ROW(Set::choose_opt(Set::empty<Z::t>()), "None"),
  };
  EXPECT_ROWS(rows);
  // As removal of an absent element leaves nothing to rebuild, the result must be the same set,
  // not just one with equal text.
  EXPECT_TRUE(Set::remove(z(9), s).same(s));
}

TEST(Set, MergesAndPredicates) {
  // The two sets share only 3, and their other elements interleave, so the merges must take from
  // both sides in turn.
  const auto a = Set::of_list(zl({5, 3, 1}));
  const auto b = Set::of_list(zl({4, 3, 0}));
  // The comparison rows fit an order that goes from the greatest element down: a is above b
  // because 5 > 4, while {5, 3} and the empty set come before a because they run out first.
  std::vector<Cases::row> rows = {
      ROW(Set::union_(a, b), "[5; 4; 3; 1; 0]"),
      ROW(Set::inter(a, b), "[3]"),
      ROW(Set::diff(a, b), "[5; 1]"),
      ROW(Set::diff(b, a), "[4; 0]"),
      ROW(Set::disjoint(a, b), "false"),
      ROW(Set::disjoint(a, Set::of_list(zl({4, 2}))), "true"),
      ROW(Set::subset(Set::of_list(zl({3, 1})), a), "true"),
      ROW(Set::subset(Set::of_list(zl({3, 2})), a), "false"),
      ROW(Set::subset(a, Set::of_list(zl({3, 1}))), "false"),
      ROW(Set::subset(Set::empty<Z::t>(), a), "true"),
      ROW(Set::subset(a, a), "true"),
      ROW(Set::compare(a, a), "0"),
      ROW(Set::compare(a, b), "1"),
      ROW(Set::compare(b, a), "-1"),
      ROW(Set::compare(Set::of_list(zl({5, 3})), a), "-1"),
      ROW(Set::compare(Set::empty<Z::t>(), a), "-1"),
  };
  EXPECT_ROWS(rows);
}

// Mapping must restore order and uniqueness. The squares of 3, 1, -2 are 9, 1, 4 and come out as
// 9, 4, 1; the remainders by 2, made non-negative, are 1, 1, 0 and collapse to two elements.
// Folding goes from the greatest element down.
TEST(Set, WholeSetOperations) {
  const auto s = Set::of_list(zl({-2, 1, 3}));
  auto is_positive = [](const Z::t& x) { return x > z(0); };
  std::vector<Cases::row> rows = {
      ROW(Set::map([](const Z::t& x) { return Z::mul(x, x); }, s), "[9; 4; 1]"),
      ROW(Set::map([](const Z::t& x) { return Z::abs(Z::rem(x, z(2))); }, s), "[1; 0]"),
      ROW(Set::fold([](const Z::t& x, std::string a) { return a + Z::to_string(x) + ","; }, s,
                    std::string()),
          "3,1,-2,"),
      ROW(Set::filter(is_positive, s), "[3; 1]"),
      ROW(Set::partition(is_positive, s), "([3; 1], [-2])"),
      ROW(Set::filter_map(
              [](const Z::t& x) -> std::optional<std::string> {
                // Dropping -2 and returning strings for the rest shows that the element type may
                // change; the result is then ordered as strings, "n3" before "n1".
                if (x < z(0)) return std::nullopt;
                return "n" + Z::to_string(x);
              },
              s),
          "[n3; n1]"),
      ROW(Set::for_all(is_positive, s), "false"),
      ROW(Set::exists(is_positive, s), "true"),
  };
  EXPECT_ROWS(rows);
}

using Cases::tagged;

TEST(Set, AddingAnEqualElementKeepsTheStoredOne) {
  // The tag takes no part in the order, so 1 'a' and 1 'c' are equal and only the first is stored.
  auto s = Set::of_list(Plist::plist<tagged>{{1, 'a'}, {2, 'b'}, {1, 'c'}});
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s.tail().head().tag, 'a');
  auto added = Set::add(tagged{1, 'z'}, s);
  // The size stays 2 because 1 'z' equals a stored element, and the next check shows that 'a' was
  // not overwritten.
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added.tail().head().tag, 'a');
  // The union keeps the first argument's element where both hold one.
  auto other = Set::singleton(tagged{2, 'q'});
  // Both sets hold a 2, tagged 'q' in one and 'b' in the other, so swapping the arguments swaps
  // the tag that survives.
  EXPECT_EQ(Set::union_(other, s).head().tag, 'q');
  EXPECT_EQ(Set::union_(s, other).head().tag, 'b');
}

}  // namespace
