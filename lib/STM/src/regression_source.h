// The source of a ready GoogleTest case that reruns a failing command list
// of the sequential test through `Gtest_integration::expect_agrees`.
#pragma once

#include <string>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"

namespace STM::detail {

/// The case for the list `cmds` of the test named `test_name`; `spec` has
/// `cpp_cmd`. Its suite is the test's name in camel case ("Counter tests":
/// CounterTests), its name `Regression`:
///
///   // The shrunk failure of "Counter tests"
///   // (#include "gtest_integration/agrees.h").
///   TEST(CounterTests, Regression) {
///     Gtest_integration::expect_agrees<Counter_spec>({
///         Counter_spec::incr{},
///         Counter_spec::get{},
///     });
///   }
std::string regression_test_source(const erased_spec& spec, const erased_list& cmds,
                                   const std::string& test_name);

/// `test_name` as a GoogleTest suite name: its letters and digits, each word
/// capitalised, joined; "Stm" before a leading digit; "Stm" for none.
std::string suite_name(const std::string& test_name);

}  // namespace STM::detail
