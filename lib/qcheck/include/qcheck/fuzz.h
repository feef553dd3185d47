// One case of a test driven by a coverage-guided fuzzer: every random choice
// of the test's own generator reads the fuzzer's bytes, and a failure ends
// the process, so that the fuzzer keeps the input that caused it; and a
// mutator that edits inputs command by command.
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

/// A byte mutator (libFuzzer's `LLVMFuzzerMutate`): mutates the `size`
/// bytes at `data` in place, with room for `max_size`; the new size.
using byte_mutator = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t max_size);

/// A mutation of the input of `test` at `data` (`size` bytes, room for
/// `max_size`) command by command, for an `LLVMFuzzerCustomMutator`: the
/// input is drawn (without running the property) to learn where each
/// command's draws start (`QCheck::Random_state::mark_command`); then, as
/// `seed` picks, one command's bytes are deleted, duplicated, or replaced by
/// another's, or its arguments (its bytes after the first, the pick of its
/// kind) are mutated by `mutate`, or the whole input is (also when it holds
/// no command). The length stays as drawn: a command deleted pulls the next
/// one in at the end. The new size, at most `max_size`.
std::size_t fuzz_mutate(const QCheck::Test::t& test, std::uint8_t* data, std::size_t size,
                        std::size_t max_size, unsigned seed, byte_mutator mutate);

}  // namespace QCheck_base_runner
