// The lock-free stack whose push reads the top and then stores over it,
// under the controlled mode: a push or pop in between is lost, and found.
#include "STM/parallel.h"
#include "STM/sched.h"
#include "qcheck/runner.h"
#include "stack.h"
#include "stack_spec.h"

int main(int argc, char** argv) {
  STM::parallel_options opts;
  opts.mode = STM::parallel_mode::controlled;
  using Stack = Lock_free_stack<STM::sched::primitives>;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Stack_spec<Stack>>(200, "lock-free stack", opts)}, argc, argv);
  });
}
