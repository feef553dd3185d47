// The shared bag-and-set component: focus/unfocus, the one-pass merge and
// the items it hands its join, the set operations built on it, and the exit
// exception stopping a merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"
#include "vetra_runtime/detail/quorelstdlib.h"
#include "vetra_runtime/quorelstdlib_set.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;
using Ops = Q::BagSet::Make<Q::Set::SetType<Z::t>>;
using Cases::z;
using Cases::zl;

TEST(BagSet, FocusOpensTheListAtAKey) {
  const auto s = zl({9, 7, 5, 3});
  // The passed entries come back nearest first, hence 7 before 9. unfocus has to reverse them when
  // it rebuilds the list.
  auto at = Ops::focus(z(5), s);
  EXPECT_EQ(Cases::show(at.passed), "[7; 9]");
  EXPECT_EQ(Cases::show(at.found), "Some 5");
  // When the key is found, rest starts after it, at the existing cell of 3, and is shared with s
  // rather than copied.
  EXPECT_TRUE(at.rest.same(s.tail().tail().tail()));
  EXPECT_TRUE(Ops::unfocus(at) == s);

  // Key 6 is absent, so found is empty and rest starts at 5, the first entry below the key. That
  // is the place where a new entry would go.
  auto between = Ops::focus(z(6), s);
  EXPECT_EQ(Cases::show(between.passed), "[7; 9]");
  EXPECT_EQ(Cases::show(between.found), "None");
  EXPECT_TRUE(between.rest.same(s.tail().tail()));

  // The two extremes: a key above every entry passes nothing and leaves s itself as the rest, and
  // a key below every entry passes the whole list and leaves an empty rest.
  auto before = Ops::focus(z(10), s);
  EXPECT_TRUE(before.passed.empty());
  EXPECT_TRUE(before.rest.same(s));
  auto after = Ops::focus(z(0), s);
  EXPECT_EQ(Cases::show(after.passed), "[3; 5; 7; 9]");
  EXPECT_TRUE(after.rest.empty());

  // unfocus puts a replaced entry back in its place.
  between.found = z(6);
  EXPECT_EQ(Cases::show(Ops::unfocus(between)), "[9; 7; 6; 5; 3]");
}

TEST(BagSet, CombineHandsOneItemPerKeyInDecreasingOrder) {
  std::vector<std::string> items;
  // The optional returned by the join decides what is kept. One-sided entries are returned and so
  // appear in the output, while the shared keys 5 and 1 answer nullopt and are left out. Once the
  // first list is used up, the remaining 0 and -4 of the second still go through the join one by
  // one.
  auto out = Ops::combine(
      Vetra_runtime::detail::overloaded{
          [&](const Q::BagSet::one_sided<Z::t>& o) -> std::optional<Z::t> {
            items.push_back(Z::to_string(o.entry) + (o.from_second ? " right" : " left"));
            return o.entry;
          },
          [&](const Q::BagSet::two_sided<Z::t>& p) -> std::optional<Z::t> {
            items.push_back(Z::to_string(p.first) + " both " + Z::to_string(p.second));
            return std::nullopt;
          }},
      zl({8, 5, 3, 1}), zl({9, 5, 2, 1, 0, -4}));
  EXPECT_EQ(items, (std::vector<std::string>{"9 right", "8 left", "5 both 5", "3 left", "2 right",
                                             "1 both 1", "0 right", "-4 right"}));
  EXPECT_EQ(Cases::show(out), "[9; 8; 3; 2; 0; -4]");
}

TEST(BagSet, AnExitFromTheJoinStopsTheMergeAndOnlyThePredicatesCatchIt) {
  int calls = 0;
  auto stop_at_both = Vetra_runtime::detail::overloaded{
      [&](const Q::BagSet::one_sided<Z::t>&) -> std::optional<Z::t> {
        ++calls;
        return std::nullopt;
      },
      [&](const Q::BagSet::two_sided<Z::t>&) -> std::optional<Z::t> {
        ++calls;
        throw Exn::Exit();
      }};
  // The join sees 5 from the left, 4 from the right and then 3 from both, where it throws. That
  // makes three calls, and the entries 1 and 0 are never reached.
  EXPECT_THROW(Ops::combine(stop_at_both, zl({5, 3, 1}), zl({4, 3, 0})), Exn::Exit);
  EXPECT_EQ(calls, 3);
  calls = 0;
  // The same merge under holds ends after the same three calls, but the exception becomes the
  // answer false.
  EXPECT_FALSE(Ops::holds(stop_at_both, zl({5, 3, 1}), zl({4, 3, 0})));
  EXPECT_EQ(calls, 3);
  // Without a common key nothing throws, so holds is true even though the join returned nullopt
  // each time: only the exit counts, not the values.
  EXPECT_TRUE(Ops::holds(stop_at_both, zl({5, 1}), zl({4, 0})));
  EXPECT_NO_THROW(Ops::disjoint(zl({5, 3}), zl({3})));
  EXPECT_FALSE(Ops::disjoint(zl({5, 3}), zl({3})));
}

TEST(BagSet, TheSetOperationsKeepTheOneSidedEntriesTheyNeedAndAskBothForTheRest) {
  std::vector<std::string> asked;
  // The function drops the pair 5/5 and turns 1/1 into 2, so a result shows at once whether a
  // shared key was dropped, merged or copied from one side.
  auto both = [&asked](const Z::t& a, const Z::t& b) -> std::optional<Z::t> {
    asked.push_back(Z::to_string(a) + "/" + Z::to_string(b));
    if (Z::to_string(a) == "5") return std::nullopt;
    return Z::add(a, b);
  };
  const auto s1 = zl({8, 5, 3, 1});
  const auto s2 = zl({9, 5, 4, 1});
  // Union keeps 9 and 4 from s2 and 8 and 3 from s1, inter keeps no one-sided entry, and diff
  // keeps only those of s1. All three also contain the 2 that comes from merging 1/1.
  EXPECT_EQ(Cases::show(Ops::union_with(both, s1, s2)), "[9; 8; 4; 3; 2]");
  EXPECT_EQ(Cases::show(Ops::inter_with(both, s1, s2)), "[2]");
  EXPECT_EQ(Cases::show(Ops::diff_with(both, s1, s2)), "[8; 3; 2]");
  // Each of the three operations asks about 5 and then 1, once per shared key, and never about a
  // one-sided entry.
  EXPECT_EQ(asked, (std::vector<std::string>{"5/5", "1/1", "5/5", "1/1", "5/5", "1/1"}));

  // Subset needs both conditions: 3 has no partner in s2, so that call fails whatever the
  // predicate would say, and in the last call 5 does have a partner but the predicate rejects the
  // pair.
  auto within = [](const Z::t& a, const Z::t& b) { return Z::to_string(a) == Z::to_string(b); };
  EXPECT_TRUE(Ops::subset_with(within, zl({5, 1}), s2));
  EXPECT_FALSE(Ops::subset_with(within, zl({5, 3}), s2));
  EXPECT_FALSE(Ops::subset_with([](const Z::t&, const Z::t&) { return false; }, zl({5}), s2));
}

}  // namespace
