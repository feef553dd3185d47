// The sequential test of a specification as a fuzz target: the fuzzer's
// bytes drive every draw of the specification's own command arbitraries, so
// that its preconditions and draw logic stay as written (link
// stm::qcheck_runner):
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     return STM::fuzz_sequential<my_spec>(data, size, "my_spec");
//   }
//
// and, optionally, the fuzzer's mutations made command by command, which
// reach a fault in fewer inputs:
//
//   extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
//                                                  std::size_t max_size, unsigned seed) {
//     return STM::fuzz_sequential_mutate<my_spec>(data, size, max_size, seed,
//                                                 &LLVMFuzzerMutate, "my_spec");
//   }
//
// The parallel test is fuzzed in its controlled mode (`fuzz_parallel`): the
// bytes draw the triple, and its schedules come from the triple, so a saved
// input gives the same failure again. A test of another kind (an agreement
// test, say) is fuzzed the same way by `QCheck_base_runner::fuzz_one`
// ("qcheck/fuzz.h").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "STM/parallel.h"
#include "STM/sequential.h"
#include "STM/test_settings.h"
#include "qcheck/fuzz.h"
#include "qcheck/test.h"

namespace STM {

/// The test that `fuzz_sequential` and `fuzz_sequential_mutate` run:
/// `sequential_test<S>(1, name, opts)`, made at the first call with that
/// call's `name` and `opts`.
template <class S>
const QCheck::Test::t& fuzz_test(const std::string& name, const sequential_options& opts) {
  static const QCheck::Test::t test = sequential_test<S>(1, name, opts);
  return test;
}

/// One case of `fuzz_test<S>(name, opts)` drawn from the `size` bytes at
/// `data`, by `QCheck_base_runner::fuzz_one`: 0 when the case passed or was
/// discarded; a failure is shrunk by the test's shrinker, printed on
/// standard error with the sequential test's message, and aborts.
template <class S>
int fuzz_sequential(const std::uint8_t* data, std::size_t size,
                    const std::string& name = "sequential test",
                    const sequential_options& opts = {}) {
  return QCheck_base_runner::fuzz_one(fuzz_test<S>(name, opts), data, size);
}

/// For an `LLVMFuzzerCustomMutator`: the input of `fuzz_test<S>(name, opts)`
/// at `data` edited command by command (`QCheck_base_runner::fuzz_mutate`,
/// `mutate` being libFuzzer's `LLVMFuzzerMutate`); the new size.
template <class S>
std::size_t fuzz_sequential_mutate(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                   unsigned seed, QCheck_base_runner::byte_mutator mutate,
                                   const std::string& name = "sequential test",
                                   const sequential_options& opts = {}) {
  return QCheck_base_runner::fuzz_mutate(fuzz_test<S>(name, opts), data, size, max_size, seed,
                                         mutate);
}

/// The options `fuzz_parallel` runs with unless given others: the defaults
/// of `parallel_options` in the controlled mode.
inline parallel_options fuzz_parallel_options() {
  parallel_options opts;
  opts.mode = parallel_mode::controlled;
  return opts;
}

/// One triple of `parallel_test<S>(1, name, opts)` (made at the first call
/// with that call's `name` and `opts`) drawn from the `size` bytes at
/// `data`, by `QCheck_base_runner::fuzz_one`: 0 when it passed or was
/// discarded; a failure is shrunk (triple, then schedule), printed on
/// standard error with the parallel test's message, and aborts. In the
/// stress mode a saved input need not fail again: keep the controlled mode.
template <class S>
int fuzz_parallel(const std::uint8_t* data, std::size_t size,
                  const std::string& name = "parallel test",
                  const parallel_options& opts = fuzz_parallel_options()) {
  static const QCheck::Test::t test = parallel_test<S>(1, name, opts);
  return QCheck_base_runner::fuzz_one(test, data, size);
}

}  // namespace STM
