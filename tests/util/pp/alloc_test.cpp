// Rendering a small value with `to_show` allocates nothing beyond its result
// (a short result lives inside the string itself). Global allocations are
// counted, so this test has a program of its own.
#include <gtest/gtest.h>

#include "support/alloc_count.h"
#include "util/pp.h"

namespace {

using namespace Util::Pp;

TEST(ToShowCost, SmallIntegersAllocateNothing) {
  EXPECT_EQ(to_show(pp_int, -5), "-5");  // warms the formatter pool up
  const long before = Support::allocations();
  std::size_t total = 0;
  for (std::int64_t i = -500; i < 500; ++i) total += to_show(pp_int, i).size();
  EXPECT_EQ(Support::allocations() - before, 0);
  EXPECT_GT(total, 0u);
}

TEST(ToShowCost, LongResultAllocatesOnlyItsString) {
  const auto list = pp_list(pp_int);
  const std::vector<std::int64_t> xs(50, 12345);
  EXPECT_FALSE(to_show(list, xs).empty());
  const long before = Support::allocations();
  const std::string text = to_show(list, xs);
  // The growing result string may reallocate a few times; the engine itself
  // keeps its buffers between renderings.
  EXPECT_LE(Support::allocations() - before, 12);
  EXPECT_EQ(text.size(), 50u * 7 - 2 + 2);
}

}  // namespace
