// One given command list of a specification judged inside a GoogleTest
// test, as the sequential test judges one of its cases: the assertion of the
// regression tests that a failing sequential test prints, and of hand-written
// ones:
//
//   TEST(Counter, DecrementBelowZero) {
//     Gtest_integration::expect_agrees<Counter_spec>({
//         Counter_spec::decr{},
//         Counter_spec::get{},
//     });
//   }
//
// A list that agrees passes silently; otherwise the test fails (non-fatally)
// at the call with the sequential test's own message for that list
// (`STM::check_agrees`).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "STM/agrees.h"
#include "exn/exn.h"

namespace Gtest_integration {

/// Runs `cmds` (`STM::check_agrees<S>`); unless they agree, a non-fatal
/// failure at `where` whose text is the verdict's message.
template <class S>
void expect_agrees(const std::vector<typename S::cmd>& cmds,
                   Exn::source_location where = Exn::source_location::current());

/// The same verdict for GoogleTest's assertions, so that a failure can end
/// the test: `ASSERT_TRUE(Gtest_integration::agrees<Counter_spec>({...}))`.
template <class S>
::testing::AssertionResult agrees(const std::vector<typename S::cmd>& cmds);

/// The assertion result of a verdict: success, or a failure with its message.
::testing::AssertionResult as_assertion(const STM::agreement_verdict& v);

/// Reports a verdict that is not an agreement as a failure at `where`.
void report_verdict(const STM::agreement_verdict& v, const Exn::source_location& where);

// ---------------------------------------------------------------------------

template <class S>
void expect_agrees(const std::vector<typename S::cmd>& cmds, Exn::source_location where) {
  report_verdict(STM::check_agrees<S>(cmds), where);
}

template <class S>
::testing::AssertionResult agrees(const std::vector<typename S::cmd>& cmds) {
  return as_assertion(STM::check_agrees<S>(cmds));
}

}  // namespace Gtest_integration
