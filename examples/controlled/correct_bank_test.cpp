// The bank that always takes its two locks in one order under the
// exhaustive search: no schedule deadlocks or loses money, and the test
// says so.
#include "STM/parallel.h"
#include "STM/sched.h"
#include "bank_spec.h"
#include "exhaustive.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main({STM::parallel_test<Bank_spec<Bank<true>>>(
                                           30, "bank (ordered locks)", exhaustive_search())},
                                       argc, argv);
  });
}
