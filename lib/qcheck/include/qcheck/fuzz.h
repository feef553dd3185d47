// One case of a test driven by a coverage-guided fuzzer: every random choice
// of the test's own generator reads the fuzzer's bytes, and a failure ends
// the process, so that the fuzzer keeps the input that caused it.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     static const QCheck::Test::t test = make_my_test();
//     return QCheck_base_runner::fuzz_one(test, data, size);
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "qcheck/test.h"

namespace QCheck_base_runner {

/// Draws one input of `test` from the `size` bytes at `data`
/// (`QCheck::Random_state::from_bytes`: a fixed stream once they run out)
/// and runs the property on it; 0 when it passed or was discarded. A
/// failing or erroring input is shrunk by the test's shrinker, its outcome
/// printed on standard error as the console runner prints it
/// (`outcome_text`, no colours), and the process aborts. The same bytes
/// give the same case, the same shrink and the same text.
int fuzz_one(const QCheck::Test::t& test, const std::uint8_t* data, std::size_t size);

}  // namespace QCheck_base_runner
