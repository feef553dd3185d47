// Packing a result must stay cheap: no allocation for small values with a
// ready-made printer, one for a larger value, none for the printer of a
// long-lived combinator value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "STM/res.h"

namespace {
thread_local long allocations = 0;
}

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

template <class F>
long allocations_of(F f) {
  long before = allocations;
  f();
  return allocations - before;
}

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
