// The bank whose transfers take their locks in opposite orders, built with
// the instrumented mutex (BANK_CONTROLLED_TEST): reported as a deadlock at
// once, with what each thread holds and waits for.
#include "STM/parallel.h"
#include "bank_spec.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  STM::parallel_options opts;
  opts.mode = STM::parallel_mode::controlled;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Bank_spec<Bank<false>>>(200, "bank", opts)}, argc, argv);
  });
}
