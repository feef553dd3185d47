// The source of a ready GoogleTest case that reruns a failing command list
// of the sequential test through `Gtest_integration::expect_agrees`.
#pragma once

#include <string>

#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"

namespace STM::detail {

/// The case for the list `cmds` of the test named `test_name`; `spec` has
/// `cpp_cmd`. Its suite is the test's name in camel case ("Counter tests":
/// CounterTests), its name `regression_test_name` of the list's source, so
/// that the cases of two failures of one test pasted side by side compile:
///
///   // The shrunk failure of "Counter tests"
///   // (#include "gtest_integration/agrees.h").
///   TEST(CounterTests, Regression3f0c92ab) {
///     Gtest_integration::expect_agrees<Counter_spec>({
///         Counter_spec::incr{},
///         Counter_spec::get{},
///     });
///   }
std::string regression_test_source(const erased_spec& spec, const erased_list& cmds,
                                   const std::string& test_name);

/// "Regression" and 8 hexadecimal digits of a fixed 32-bit hash of
/// `list_source`, the printed list of commands.
std::string regression_test_name(const std::string& list_source);

/// `test_name` as a GoogleTest suite name: its letters and digits, each word
/// capitalised, joined; "Stm" before a leading digit; "Stm" for none.
std::string suite_name(const std::string& test_name);

}  // namespace STM::detail
