#include "gtest_integration/agrees.h"

namespace Gtest_integration {

::testing::AssertionResult as_assertion(const STM::agreement_verdict& v) {
  if (v) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << v.message;
}

void report_verdict(const STM::agreement_verdict& v, const Exn::source_location& where) {
  if (v) return;
  // As ADD_FAILURE_AT, without its "Failed" line before the message: the
  // text is the sequential test's own.
  GTEST_MESSAGE_AT_(where.file_name(), static_cast<int>(where.line()), v.message.c_str(),
                    ::testing::TestPartResult::kNonFatalFailure);
}

}  // namespace Gtest_integration
