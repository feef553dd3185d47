// Rendering a small value with `to_show` allocates nothing beyond its result
// (a short result lives inside the string itself). Global allocations are
// counted, so this test has a program of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "util/pp.h"

namespace {
long allocations = 0;
}  // namespace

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

using namespace Util::Pp;

TEST(ToShowCost, SmallIntegersAllocateNothing) {
  EXPECT_EQ(to_show(pp_int, -5), "-5");  // warms the formatter pool up
  const long before = allocations;
  std::size_t total = 0;
  for (std::int64_t i = -500; i < 500; ++i) total += to_show(pp_int, i).size();
  EXPECT_EQ(allocations - before, 0);
  EXPECT_GT(total, 0u);
}

TEST(ToShowCost, LongResultAllocatesOnlyItsString) {
  const auto list = pp_list(pp_int);
  const std::vector<std::int64_t> xs(50, 12345);
  EXPECT_FALSE(to_show(list, xs).empty());
  const long before = allocations;
  const std::string text = to_show(list, xs);
  // The growing result string may reallocate a few times; the engine itself
  // keeps its buffers between renderings.
  EXPECT_LE(allocations - before, 12);
  EXPECT_EQ(text.size(), 50u * 7 - 2 + 2);
}

}  // namespace
