// `List`: the failures of the partial operations with their exact texts,
// nth_opt absorbing every failure, call orders of the higher-order
// operations, and length checks made before any element is visited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"
#include "vetra_runtime/quorelstdlib_list.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;
namespace L = Vetra_runtime::Quorelstdlib::List;
using Cases::z;
using Cases::zl;
using Cases::zs;
using S = Plist::plist<std::string>;

TEST(List, PartialOperations) {
  const auto abc = S{"a", "b", "c"};
  const S none;
  // A bad index fails in three ways: 3 equals the length and raises Failure, -1 raises
  // Invalid_argument, and 2^70 does not fit a native integer and raises Overflow. nth_opt answers
  // None to all three. init makes the same distinction between a negative length and one outside
  // the native range.
  std::vector<Cases::row> rows = {
      ROW(L::length(abc), "3"),
      ROW(L::length(none), "0"),
      ROW(L::hd(abc), "a"),
      ROW(L::hd(none), "raises Failure(\"hd\")"),
      ROW(L::tl(abc), "[b; c]"),
      ROW(L::tl(none), "raises Failure(\"tl\")"),
      ROW(L::nth(abc, z(0)), "a"),
      ROW(L::nth(abc, z(2)), "c"),
      ROW(L::nth(abc, z(3)), "raises Failure(\"nth\")"),
      ROW(L::nth(abc, z(-1)), "raises Invalid_argument(\"List.nth\")"),
      ROW(L::nth(abc, zs("1180591620717411303424")), "raises Z.Overflow"),
      ROW(L::nth_opt(abc, z(1)), "Some b"),
      ROW(L::nth_opt(abc, z(3)), "None"),
      ROW(L::nth_opt(abc, z(-1)), "None"),
      ROW(L::nth_opt(abc, zs("1180591620717411303424")), "None"),
      ROW(L::rev(abc), "[c; b; a]"),
      ROW(L::mem(std::string("b"), abc), "true"),
      ROW(L::mem(std::string("d"), abc), "false"),
      ROW(L::init(z(-1), [](const Z::t& i) { return i; }),
          "raises Invalid_argument(\"List.init\")"),
      ROW(L::init(zs("4611686018427387904"), [](const Z::t& i) { return i; }), "raises Z.Overflow"),
      ROW(L::init(z(0), [](const Z::t& i) { return i; }), "[]"),
  };
  EXPECT_ROWS(rows);
}

TEST(List, HigherOrderOperationsVisitInOrder) {
  // One log is shared by init and map, so the final comparison fixes the order within each of them
  // and shows that no element was visited twice.
  std::vector<std::string> calls;
  auto l = L::init(z(4), [&](const Z::t& i) {
    calls.push_back("init " + Z::to_string(i));
    return Z::mul(i, i);
  });
  EXPECT_EQ(Cases::show(l), "[0; 1; 4; 9]");
  auto m = L::map(
      [&](const Z::t& x) {
        calls.push_back("map " + Z::to_string(x));
        return Z::to_string(x);
      },
      l);
  EXPECT_EQ(Cases::show(m), "[0; 1; 4; 9]");
  auto mi =
      L::mapi([](const Z::t& i, const std::string& s) { return Z::to_string(i) + ":" + s; }, m);
  EXPECT_EQ(Cases::show(mi), "[0:0; 1:1; 2:4; 3:9]");
  EXPECT_EQ(calls, (std::vector<std::string>{"init 0", "init 1", "init 2", "init 3", "map 0",
                                             "map 1", "map 4", "map 9"}));
  // Building strings instead of adding numbers makes the nesting visible. fold_left starts with z
  // and wraps it from the left, while fold_right places z innermost, next to the last element.
  EXPECT_EQ(
      L::fold_left([](std::string a, const std::string& x) { return "(" + a + " " + x + ")"; },
                   std::string("z"), m),
      "((((z 0) 1) 4) 9)");
  EXPECT_EQ(
      L::fold_right([](const std::string& x, std::string a) { return "(" + x + " " + a + ")"; }, m,
                    std::string("z")),
      "(0 (1 (4 (9 z))))");
}

TEST(List, QuantifiersStopAtTheFirstDecisiveElement) {
  int calls = 0;
  auto even = [&](const Z::t& x) {
    ++calls;
    return Z::rem(x, z(2)) == z(0);
  };
  // 2 is even and 3 is not, so the answer is known after two calls, and 4 and 6 must stay
  // unvisited.
  EXPECT_FALSE(L::for_all(even, zl({2, 3, 4, 6})));
  EXPECT_EQ(calls, 2);
  calls = 0;
  // The search passes 1 and 3 and ends at 4, the third call.
  EXPECT_TRUE(L::exists(even, zl({1, 3, 4, 5})));
  EXPECT_EQ(calls, 3);
  // On an empty list for_all holds and exists does not, with no element to ask about.
  EXPECT_TRUE(L::for_all(even, zl({})));
  EXPECT_FALSE(L::exists(even, zl({})));
}

TEST(List, PairwiseOperationsCheckLengthsBeforeCallingTheFunction) {
  // Both functions below increase this counter, so that the loop at the end can tell whether a
  // failing row called either of them.
  int calls = 0;
  auto sum = [&](const Z::t& x, const Z::t& y) {
    ++calls;
    return Z::add(x, y);
  };
  auto less = [&](const Z::t& x, const Z::t& y) {
    ++calls;
    return x < y;
  };
  std::vector<Cases::row> rows = {
      ROW(L::map2(sum, zl({1, 2}), zl({10, 20})), "[11; 22]"),
      ROW(L::map2(sum, zl({1, 2}), zl({10})), "raises Invalid_argument(\"List.map2\")"),
      ROW(L::for_all2(less, zl({1, 2}), zl({2, 3})), "true"),
      ROW(L::for_all2(less, zl({5, 2}), zl({2})), "raises Invalid_argument(\"List.for_all2\")"),
      ROW(L::exists2(less, zl({5, 1}), zl({2, 3})), "true"),
      ROW(L::exists2(less, zl({1}), zl({2, 3})), "raises Invalid_argument(\"List.exists2\")"),
  };
  // The rows are evaluated by hand because the counter has to be reset before each one. This
  // relies on a row computing its value only when eval is called, not when the table is built.
  for (const Cases::row& r : rows) {
    calls = 0;
    std::string got = r.eval();
    EXPECT_EQ(got, r.expected) << "for " << r.expr;
    // Only the raising rows are held to zero calls. For for_all2 on {5, 2} and {2}, the first pair
    // alone would already decide false, yet the length error must win.
    if (got.starts_with("raises")) {
      EXPECT_EQ(calls, 0) << "for " << r.expr;
    }
  }
}

TEST(List, SequenceViewsAreTheSameCells) {
  auto l = zl({1, 2, 3});
  // Converting between list and sequence must return the same cells, not merely an equal copy.
  EXPECT_TRUE(L::to_seq(l).same(l));
  EXPECT_TRUE(L::of_seq(l).same(l));
}

TEST(ListAux, TakeRefusesNegativeCountsWhileDropIgnoresThem) {
  const auto l = zl({1, 2, 3});
  // Both the native and the arbitrary-size count types are tried. Counts past the end are clipped
  // by take and drop alike. Ignoring negative counts in drop applies only inside the native range:
  // -5 returns the whole list, but a count just below the native minimum raises Overflow.
  std::vector<Cases::row> rows = {
      ROW(Q::Aux::take(std::int64_t{2}, l), "[1; 2]"),
      ROW(Q::Aux::take(std::int64_t{0}, l), "[]"),
      ROW(Q::Aux::take(std::int64_t{7}, l), "[1; 2; 3]"),
      ROW(Q::Aux::take(std::int64_t{-1}, l), "raises Invalid_argument(\"take\")"),
      ROW(Q::Aux::drop(std::int64_t{2}, l), "[3]"),
      ROW(Q::Aux::drop(std::int64_t{7}, l), "[]"),
      ROW(Q::Aux::drop(std::int64_t{-1}, l), "[1; 2; 3]"),
      ROW(Q::Aux::take(z(-1), l), "raises Invalid_argument(\"take\")"),
      ROW(Q::Aux::take(zs("4611686018427387904"), l), "raises Z.Overflow"),
      ROW(Q::Aux::drop(z(-5), l), "[1; 2; 3]"),
      ROW(Q::Aux::drop(zs("-4611686018427387905"), l), "raises Z.Overflow"),
  };
  EXPECT_ROWS(rows);
  // drop returns a suffix made of the existing cells, and a negative count gives back the list
  // itself.
  EXPECT_TRUE(Q::Aux::drop(std::int64_t{1}, l).same(l.tail()));
  EXPECT_TRUE(Q::Aux::drop(std::int64_t{-1}, l).same(l));
}

}  // namespace
