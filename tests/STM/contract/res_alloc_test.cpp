// Packing a result must stay cheap: no allocation for small values with a
// ready-made printer, one for a larger value, none for the printer of a
// long-lived combinator value.
#include <gtest/gtest.h>

#include "STM/res.h"
#include "support/alloc_count.h"

namespace {

using Support::allocations_of;

TEST(ResAllocation, SmallValuesWithReadyMadePrintersAllocateNothing) {
  EXPECT_EQ(allocations_of([] { STM::res r(STM::unit, Values::unit{}); }), 0);
  EXPECT_EQ(allocations_of([] { STM::res r(STM::bool_, true); }), 0);
  EXPECT_EQ(allocations_of([] { STM::res r(STM::int_, 12); }), 0);
  EXPECT_EQ(allocations_of([] { STM::res r(STM::float_, 0.5); }), 0);
  EXPECT_EQ(allocations_of([] {
              STM::res r(STM::int_, 12);
              STM::res copy = r;
              (void)copy.get(STM::int_);
            }),
            0);
}

TEST(ResAllocation, ALargerValueIsBoxedOnceAndTheCombinatorIsShared) {
  using check_result = Values::result<bool, Exn::value>;
  static const auto s = STM::result(STM::bool_, STM::exn);
  check_result ok = check_result::ok(true);
  EXPECT_EQ(allocations_of([&] { STM::res r(s, ok); }), 1);
}

TEST(ResAllocation, NoTextIsBuiltUntilShown) {
  long n = allocations_of([] { STM::res r(STM::string, std::string(100, 'x')); });
  // The copy of the string argument and its box; no text.
  EXPECT_EQ(n, 2);
  STM::res r(STM::string, std::string(100, 'x'));
  EXPECT_GT(allocations_of([&] { (void)STM::show_res(r); }), 0);
}

}  // namespace
