// Function update, Order and the platform constants, reached through the
// library's umbrella header.
#include <gtest/gtest.h>

#include <string>

#include "show.h"
#include "vetra_runtime/quantifiers.h"
#include "vetra_runtime/quorelstdlib.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;
using Cases::z;

TEST(FunctionUpdate, TheUpdatedPointWinsWithoutCallingTheFunction) {
  // Counts calls of the underlying function, which must not run at an updated point, where its
  // result would be discarded.
  int calls = 0;
  auto f = [&](const Z::t& y) {
    ++calls;
    return Z::to_string(y);
  };
  auto g = Q::mix_Bmgb(f, z(3), std::string("v"));
  EXPECT_EQ(g(z(3)), "v");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(g(z(4)), "4");
  EXPECT_EQ(calls, 1);
  // With the point to look up as a fourth argument, the same operation answers directly instead of
  // returning a function. Only the lookup at 5 reaches f, which brings the counter from 1 to 2.
  EXPECT_EQ(Q::mix_Bmgb(f, z(3), std::string("v"), z(3)), "v");
  EXPECT_EQ(Q::mix_Bmgb(f, z(3), std::string("v"), z(5)), "5");
  EXPECT_EQ(calls, 2);
  // Updates stack: the latest one decides at its point.
  auto h = Q::mix_Bmgb(g, z(4), std::string("w"));
  // h(3) falls through to the earlier update and gives v, h(4) gives w, and h(6) passes both
  // updates and reaches f.
  EXPECT_EQ(h(z(3)) + h(z(4)) + h(z(6)), "vw6");
}

TEST(Order, IsPreOrderCannotBeDecided) {
  // This relation really is a preorder on integers, so the failure does not depend on a bad
  // argument.
  auto le = [](const Z::t& a, const Z::t& b) { return a <= b; };
  EXPECT_EQ(Cases::outcome([&] { return Q::Order::is_pre_order(le); }),
            "raises Failure(\"is_pre_order cannot be implemented as a test!\")");
}

// How checking code combines the pieces: a quantified property over the
// positions of a sequence.
TEST(Composition, QuantifierOverTheIndicesOfASequence) {
  auto s = Q::List::init(z(6), [](const Z::t& i) { return Z::mul(i, i); });
  // The quantifiers include their upper bound, so the last index is the length minus one, here 5.
  auto last = Q::pred(Q::List::length(s));
  EXPECT_TRUE(Vetra_runtime::Z::forall(
      z(0), last, [&](const Z::t& i) { return Q::index(s, i) == Q::mul(i, i); }));
  // For each position this looks for the same value in what follows it, so a false answer means
  // that the squares are all distinct. The suffix has to start at i + 1: starting at i, each
  // element would find itself. At the last position the suffix is empty.
  EXPECT_FALSE(Vetra_runtime::Z::exists(z(0), last, [&](const Z::t& i) {
    return Q::List::mem(Q::index(s, i), Q::mix_Buddb(s, Q::succ(i)));
  }));
  // Using the length itself as the bound makes the walk reach index 6. The six valid positions all
  // pass, then index raises Failure and forall lets it through.
  EXPECT_THROW(Vetra_runtime::Z::forall(z(0), Q::List::length(s),
                                        [&](const Z::t& i) { return Q::index(s, i) >= z(0); }),
               Exn::Failure);
}

TEST(Platform, Constants) {
  EXPECT_FALSE(Q::Platform::big_endian);
  // The integer size is one bit less than the word size checked below, 63 against 64.
  EXPECT_EQ(Q::Platform::int_size(), z(63));
  EXPECT_EQ(Z::to_string(Q::Platform::max_array_length()), "18014398509481983");
  EXPECT_EQ(Z::to_string(Q::Platform::max_string_length()), "144115188075855863");
  EXPECT_EQ(Q::Platform::word_size(), z(64));
}

}  // namespace
