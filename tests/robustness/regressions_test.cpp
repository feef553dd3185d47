// Inputs the fuzz targets found to break something, kept as tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "qcheck/test.h"

namespace {

// QCHECK_LONG_FACTOR=94477777777777777 (found by fuzz_env): the long-mode case
// count, count x factor, overflowed int64_t. It now saturates, and the check
// loop's limit of generated inputs with it.
TEST(Regressions, HugeLongFactorSaturatesTheCaseCount) {
  setenv("QCHECK_LONG_FACTOR", "94477777777777777", 1);
  std::int64_t runs = 0;
  const QCheck::Test::t test = QCheck::Test::make(
      1000, "huge factor", QCheck::make<int>([](QCheck::Random_state&) { return 1; }),
      [&runs](const int&) { return ++runs < 3; });
  unsetenv("QCHECK_LONG_FACTOR");
  EXPECT_EQ(test.long_factor(), 94477777777777777);
  EXPECT_EQ(test.expected_count(false), 1000);
  EXPECT_EQ(test.expected_count(true), INT64_MAX);
  QCheck::Random_state st = QCheck::Random_state::make(3);
  const QCheck::Test::result r = QCheck::Test::check(test, st, true);
  EXPECT_EQ(r.count, INT64_MAX);
  EXPECT_EQ(r.outcome, QCheck::Test::state::failed);  // stopped at the third input
  EXPECT_EQ(r.generated, 3);
}

}  // namespace
