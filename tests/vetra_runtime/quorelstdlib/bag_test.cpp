// `Bag`: the canonical representation built by of_list, the single-element
// operations, the merges with their count rules, the predicates, and the
// operations over distinct elements.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "show.h"
#include "tagged.h"
#include "vetra_runtime/quorelstdlib_bag.h"

namespace {

namespace Bag = Vetra_runtime::Quorelstdlib::Bag;
using Cases::z;
using Cases::zl;
using ZBag = Bag::t<Z::t>;

// A bag written as its entries, (element, count), in decreasing order.
ZBag bag(std::initializer_list<std::pair<std::int64_t, std::int64_t>> entries) {
  // The pairs are handed over in the order written, with no sorting here, so each case must list
  // distinct elements from greatest to least, with positive counts.
  std::vector<std::pair<Z::t, Z::t>> v;
  for (auto [x, n] : entries) v.emplace_back(z(x), z(n));
  return ZBag::of_range(v.begin(), v.end());
}

// Equal elements become one entry wherever they stood in the list: 3, -1, 3, 3, 0, -1 gives three
// 3s, one 0 and two -1s. `to_list` repeats an element for each copy or not at all: here it lists 2
// and 1 once each, while `cardinal` adds the counts, 2 + 1 = 3.
TEST(Bag, OfListSortsAndCounts) {
  std::vector<Cases::row> rows = {
      ROW(Bag::of_list(zl({2, 1, 2})), "[(2, 2); (1, 1)]"),
      ROW(Bag::of_list(zl({})), "[]"),
      ROW(Bag::of_list(zl({3, -1, 3, 3, 0, -1})), "[(3, 3); (0, 1); (-1, 2)]"),
      ROW(Bag::of_seq(zl({5, 5})), "[(5, 2)]"),
      ROW(Bag::to_list(bag({{2, 2}, {1, 1}})), "[2; 1]"),
      ROW(Bag::to_seq(bag({{2, 2}, {1, 1}})), "[2; 1]"),
      ROW(Bag::cardinal(bag({{2, 2}, {1, 1}})), "3"),
      ROW(Bag::cardinal(Bag::empty<Z::t>()), "0"),
      ROW(Bag::is_empty(Bag::empty<Z::t>()), "true"),
      ROW(Bag::is_empty(bag({{1, 1}})), "false"),
  };
  EXPECT_ROWS(rows);
}

// Removing takes away one copy, and an entry whose count reaches zero disappears: without its only
// 1, the bag is just the entry for 2. Adding raises a count or inserts a new entry at its place in
// the order, whether front, middle or end. Choosing takes the greatest element.
TEST(Bag, SingleElementOperations) {
  const ZBag b = bag({{2, 2}, {1, 1}});
  std::vector<Cases::row> rows = {
      ROW(Bag::remove(z(2), b), "[(2, 1); (1, 1)]"),
      ROW(Bag::remove(z(1), Bag::remove(z(2), b)), "[(2, 1)]"),
      ROW(Bag::remove(z(5), b), "[(2, 2); (1, 1)]"),
      ROW(Bag::add(z(1), b), "[(2, 2); (1, 2)]"),
      ROW(Bag::add(z(3), b), "[(3, 1); (2, 2); (1, 1)]"),
      ROW(Bag::add(z(0), b), "[(2, 2); (1, 1); (0, 1)]"),
      ROW(Bag::add(z(4), Bag::empty<Z::t>()), "[(4, 1)]"),
      ROW(Bag::singleton(z(7)), "[(7, 1)]"),
      ROW(Bag::occurrences(z(2), b), "2"),
      ROW(Bag::occurrences(z(9), b), "0"),
      ROW(Bag::mem(z(1), b), "true"),
      ROW(Bag::mem(z(3), b), "false"),
      ROW(Bag::choose(b), "2"),
      ROW(Bag::choose(Bag::empty<Z::t>()), "raises Invalid_argument(\"choose\")"),
      ROW(Bag::choose_opt(b), "Some 2"),
      ROW(Bag::choose_opt(Bag::empty<Z::t>()), "None"),
  };
  EXPECT_ROWS(rows);
  // Removing an absent element must give back the same bag, a stronger demand than the equal text
  // checked above.
  EXPECT_TRUE(Bag::remove(z(5), b).same(b));
}

// For each element, union takes the larger count, sum adds them, intersection takes the smaller
// and difference subtracts. A difference of zero or less drops the entry: b2 minus b1 has 1 - 2
// for element 2, so only (1, 1) is left. A subset needs every count to be no larger than its
// counterpart, while `disjoint` looks at elements alone.
TEST(Bag, MergesCombineCounts) {
  const ZBag b1 = bag({{2, 2}});
  const ZBag b2 = bag({{2, 1}, {1, 1}});
  std::vector<Cases::row> rows = {
      ROW(Bag::union_(b1, b2), "[(2, 2); (1, 1)]"),
      ROW(Bag::sum(b1, b2), "[(2, 3); (1, 1)]"),
      ROW(Bag::inter(b1, b2), "[(2, 1)]"),
      ROW(Bag::diff(b1, b2), "[(2, 1)]"),
      ROW(Bag::diff(b2, b1), "[(1, 1)]"),
      ROW(Bag::diff(b1, b1), "[]"),
      ROW(Bag::union_(bag({{5, 1}, {1, 3}}), bag({{4, 2}, {1, 1}, {0, 1}})),
          "[(5, 1); (4, 2); (1, 3); (0, 1)]"),
      ROW(Bag::inter(bag({{5, 1}, {1, 3}}), bag({{4, 2}, {1, 1}, {0, 1}})), "[(1, 1)]"),
      ROW(Bag::subset(bag({{2, 1}}), bag({{2, 2}})), "true"),
      ROW(Bag::subset(bag({{2, 2}}), bag({{2, 1}})), "false"),
      ROW(Bag::subset(bag({{3, 1}}), bag({{2, 2}})), "false"),
      ROW(Bag::subset(Bag::empty<Z::t>(), bag({{2, 2}})), "true"),
      ROW(Bag::subset(bag({{2, 1}}), bag({{3, 1}, {2, 1}, {1, 1}})), "true"),
      ROW(Bag::disjoint(bag({{3, 1}, {1, 1}}), bag({{2, 4}})), "true"),
      ROW(Bag::disjoint(bag({{3, 1}, {1, 1}}), bag({{2, 4}, {1, 1}})), "false"),
  };
  EXPECT_ROWS(rows);
}

TEST(Bag, WholeBagOperations) {
  // The counts 1, 2 and 4 all differ, so a result shows whether they were kept, as by `filter`, or
  // replaced, as by `map`.
  const ZBag b = bag({{3, 1}, {2, 2}, {-1, 4}});
  auto is_positive = [](const Z::t& x) { return x > z(0); };
  std::vector<Cases::row> rows = {
      // Each distinct element is mapped once: counts do not carry over.
      ROW(Bag::map([](const Z::t& x) { return Z::mul(x, x); }, b), "[(9, 1); (4, 1); (1, 1)]"),
      ROW(Bag::map([](const Z::t&) { return z(0); }, b), "[(0, 3)]"),
      ROW(Bag::fold([](const Z::t& x, std::string a) { return a + Z::to_string(x) + ","; }, b,
                    std::string()),
          "3,2,-1,"),
      ROW(Bag::filter(is_positive, b), "[(3, 1); (2, 2)]"),
      ROW(Bag::partition(is_positive, b), "([(3, 1); (2, 2)], [(-1, 4)])"),
      ROW(Bag::filter_map(
              [](const Z::t& x) -> std::optional<Z::t> {
                // 3 is dropped, 2 stays and -1 becomes 1. Each survivor counts once, although 2
                // was held twice and -1 four times.
                if (x > z(2)) return std::nullopt;
                return Z::abs(x);
              },
              b),
          "[(2, 1); (1, 1)]"),
      ROW(Bag::for_all(is_positive, b), "false"),
      ROW(Bag::exists(is_positive, b), "true"),
  };
  EXPECT_ROWS(rows);
  std::vector<std::string> seen;
  // Elements are visited from the greatest down, and the walk ends at the first failure: 3 > 2
  // holds, 2 > 2 does not, and -1 is never seen.
  EXPECT_FALSE(Bag::for_all(
      [&](const Z::t& x) {
        seen.push_back(Z::to_string(x));
        return x > z(2);
      },
      b));
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "2"}));
}

using Cases::tagged;

TEST(Bag, AddingAnEqualElementKeepsTheStoredOne) {
  // Elements 1 'a' and 1 'c' fall into one entry, so the order ignores the tag; the tag then
  // reveals which of two equal elements was stored.
  auto b = Bag::of_list(Plist::plist<tagged>{{1, 'a'}, {2, 'b'}, {1, 'c'}});
  // Guards the `head` and `tail` calls below, which need two entries.
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b.head().first.tag, 'b');
  // of_list keeps the first of a run of equal elements.
  EXPECT_EQ(b.tail().head().first.tag, 'a');
  EXPECT_EQ(b.tail().head().second, z(2));
  auto added = Bag::add(tagged{1, 'z'}, b);
  EXPECT_EQ(added.tail().head().first.tag, 'a');
  // The added element only raises the count from 2 to 3; its own tag 'z' is discarded.
  EXPECT_EQ(added.tail().head().second, z(3));
}

}  // namespace
