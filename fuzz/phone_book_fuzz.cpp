// The bridge example's phone book as a fuzz target: its planted fault (a
// remove that forgets only the newest entry) is found from the fuzzer's
// bytes and reported with the violation message, and the process aborts.
#include <cstddef>
#include <cstdint>

#include "phone_book_spec.h"
#include "qcheck/fuzz.h"
#include "qcheck/runner.h"
#include "qcheck/test.h"
#include "vetra_runtime/init.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QCheck_base_runner::initialise();
  Vetra_runtime::initialise();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QCheck::Test::t test = Phone_book_tests::agree_test(
      1, "Phone_book tests", [] {}, check_find);
  return QCheck_base_runner::fuzz_one(test, data, size);
}
