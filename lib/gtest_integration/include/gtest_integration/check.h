// Runs a property test or an agreement test (any QCheck::Test::t) inside a
// GoogleTest test:
//
//   TEST(Counter, AgreesWithItsModel) {
//     STM_EXPECT_PASSES(Tests::agree_test(1000, "Counter tests", [] {}, check_post));
//   }
//
// A passing test prints nothing. A failed or errored one becomes a GoogleTest
// failure whose text is the seed line, the console runner's own outcome
// sections (the shrunk counter-example, the messages of the failure, the
// error and its exception) and the command line that replays it. The seed,
// long mode and verbosity come from the environment (settings.h).
#pragma once

#include <gtest/gtest.h>

#include "qcheck/test.h"

/// Runs `test`; a failure is a non-fatal GoogleTest failure with the text above.
#define STM_EXPECT_PASSES(test) EXPECT_PRED_FORMAT1(::Gtest_integration::passes, test)
/// As STM_EXPECT_PASSES, but a failure also ends the current test function.
#define STM_ASSERT_PASSES(test) ASSERT_PRED_FORMAT1(::Gtest_integration::passes, test)

namespace Gtest_integration {

/// Runs `test` from the seed of the environment and returns success, or a
/// failure whose message is the text above. `expression` is the test's
/// source text, as the GoogleTest predicate-format macros pass it.
::testing::AssertionResult passes(const char* expression, const QCheck::Test::t& test);

}  // namespace Gtest_integration
