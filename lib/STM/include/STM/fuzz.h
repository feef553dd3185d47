// The sequential test of a specification as a fuzz target: the fuzzer's
// bytes drive every draw of the specification's own command arbitraries, so
// that its preconditions and draw logic stay as written (link
// stm::qcheck_runner):
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     return STM::fuzz_sequential<my_spec>(data, size, "my_spec");
//   }
//
// A test of another kind (an agreement test, say) is fuzzed the same way by
// `QCheck_base_runner::fuzz_one` ("qcheck/fuzz.h").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "STM/sequential.h"
#include "STM/test_settings.h"
#include "qcheck/fuzz.h"
#include "qcheck/test.h"

namespace STM {

/// One case of `sequential_test<S>(1, name, opts)` (made at the first call,
/// with that call's `name` and `opts`) drawn from the `size` bytes at
/// `data`, by `QCheck_base_runner::fuzz_one`: 0 when the case passed or was
/// discarded; a failure is shrunk by the test's shrinker, printed on
/// standard error with the sequential test's message, and aborts.
template <class S>
int fuzz_sequential(const std::uint8_t* data, std::size_t size,
                    const std::string& name = "sequential test",
                    const sequential_options& opts = {}) {
  static const QCheck::Test::t test = sequential_test<S>(1, name, opts);
  return QCheck_base_runner::fuzz_one(test, data, size);
}

}  // namespace STM
