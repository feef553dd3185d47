// A specification's bound on sequence length: every drawn length within it,
// every length up to it reached; without one the lengths are as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "STM/internal.h"
#include "STM/sequential.h"
#include "STM/spec.h"
#include "qcheck/test.h"
#include "support/breakable_counter_spec.h"

namespace {
namespace length_bound_test {

struct bounded : Counter_test::correct {};
struct unbounded : Counter_test::correct {};
struct largest_bound : Counter_test::correct {};

}  // namespace length_bound_test
}  // namespace

template <>
inline constexpr std::int64_t STM::max_cmds<length_bound_test::bounded> = 3;
template <>
inline constexpr std::int64_t STM::max_cmds<length_bound_test::largest_bound> = INT64_MAX;

namespace {
namespace length_bound_test {

template <class S>
std::set<std::size_t> lengths(int n) {
  QCheck::Random_state st = QCheck::Random_state::make(9);
  std::set<std::size_t> out;
  const auto arb = STM::Internal::Make<S>::arb_cmds(S::init_state());
  for (int i = 0; i < n; ++i) out.insert(arb.gen(st).size());
  return out;
}

TEST(LengthBound, DrawnLengthsStayWithinTheDeclaredBound) {
  EXPECT_EQ(lengths<bounded>(300), (std::set<std::size_t>{0, 1, 2, 3}));
  EXPECT_GT(*lengths<unbounded>(300).rbegin(), 3u);
}

TEST(LengthBound, TheRuleIsTheNatDrawModuloTheBoundPlusOne) {
  for (std::int64_t n : {0, 1, 3, 4, 9, 9999}) {
    EXPECT_EQ(STM::detail::bounded_length<bounded>(n), n % 4) << n;
    EXPECT_EQ(STM::detail::bounded_length<unbounded>(n), n) << n;
  }
}

// The largest bound keeps every length: the bound plus one is not computed
// (a signed overflow, refused in a constant expression).
static_assert(STM::detail::bounded_length<largest_bound>(INT64_MAX) == INT64_MAX);
static_assert(STM::detail::bounded_length(9999, INT64_MAX) == 9999);

TEST(LengthBound, TheLargestBoundDrawsAsNoBound) {
  EXPECT_EQ(lengths<largest_bound>(300), lengths<unbounded>(300));
  QCheck::Random_state st = QCheck::Random_state::make(4);
  EXPECT_EQ(QCheck::Test::check(STM::sequential_test<largest_bound>(100, "largest"), st).outcome,
            QCheck::Test::state::success);
}

}  // namespace length_bound_test
}  // namespace
