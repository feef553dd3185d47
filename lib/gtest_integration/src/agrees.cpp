#include "gtest_integration/agrees.h"

namespace Gtest_integration {

::testing::AssertionResult as_assertion(const STM::agreement_verdict& v) {
  if (v) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << v.message;
}

void report_verdict(const STM::agreement_verdict& v, const std::source_location& where) {
  if (v) return;
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << v.message;
}

}  // namespace Gtest_integration
