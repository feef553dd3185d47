// The Path test of `main` as a fuzz target: the specification of bin/main
// with its own command generator (vertices from the whole integer range),
// judged through the bridge. The input's bytes drive every draw; a violation
// is shrunk and printed with the violation message, and the process aborts.
// Built with STM_COMMAND_MUTATOR (fuzz_path_commands), the fuzzer's
// mutations are made command by command.
#include <cstddef>
#include <cstdint>

#include "main/spec.h"
#include "qcheck/fuzz.h"
#include "qcheck/test.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Main::start_up();
  return 0;
}

namespace {

const QCheck::Test::t& path_test() {
  static const QCheck::Test::t test = Main::path_test(1);
  return test;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return QCheck_base_runner::fuzz_one(path_test(), data, size);
}

#ifdef STM_COMMAND_MUTATOR
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
  return QCheck_base_runner::fuzz_mutate(path_test(), data, size, max_size, seed,
                                         &LLVMFuzzerMutate);
}
#endif
