// The Path test of `main` as a fuzz target: the specification of bin/main
// with its own command generator (vertices from the whole integer range),
// judged through the bridge. The input's bytes drive every draw; a violation
// is shrunk and printed with the violation message, and the process aborts.
#include <cstddef>
#include <cstdint>

#include "main/spec.h"
#include "qcheck/fuzz.h"
#include "qcheck/test.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Main::start_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QCheck::Test::t test = Main::path_test(1);
  return QCheck_base_runner::fuzz_one(test, data, size);
}
