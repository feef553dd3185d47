// The phone book checked through the bridge (phone_book_spec.h): a failure
// prints the violation message with a program that replays it.
#include "phone_book_spec.h"
#include "qcheck/runner.h"
#include "vetra_runtime/init.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    Vetra_runtime::initialise();
    QCheck_base_runner::run_tests_main({Phone_book_tests::agree_test(
                                           1000, "Phone_book tests", [] {}, check_find)},
                                       argc, argv);
  });
}
