// Packing a result must stay cheap: no allocation for small values with a
// ready-made printer nor for the result of a call that may raise, one box
// for a larger value, none for the printer of a long-lived combinator value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

TEST(ResAllocation, ACallResultIsHeldInPlaceAndALargerValueIsBoxedOnce) {
  using check_result = Values::result<bool, Exn::value>;
  // The combinator lives on, so packing with it only shares it.
  static const auto s = STM::result(STM::bool_, STM::exn);
  const check_result ok = check_result::ok(true);
  const check_result raised = check_result::error(Exn::value::of(Exn::Not_found()));
  EXPECT_EQ(allocations_of([&] { STM::res r(s, ok); }), 0);
  EXPECT_EQ(allocations_of([&] {
              STM::res r(s, raised);
              STM::res copy = r;
              STM::res moved = std::move(copy);
              (void)moved.get(s);
            }),
            0);
  static const auto ints = STM::list(STM::int_);
  const std::vector<std::int64_t> xs{1, 2, 3};
  // The copy of the vector argument and its box.
  EXPECT_EQ(allocations_of([&] { STM::res r(ints, xs); }), 2);
}

TEST(ResAllocation, NoTextIsBuiltUntilShown) {
  long n = allocations_of([] { STM::res r(STM::string, std::string(100, 'x')); });
  // The copy of the string argument, held in place; no text.
  EXPECT_EQ(n, 1);
  STM::res r(STM::string, std::string(100, 'x'));
  EXPECT_GT(allocations_of([&] { (void)STM::show_res(r); }), 0);
}

}  // namespace
