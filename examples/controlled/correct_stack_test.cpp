// The lock-free stack whose push swaps its node in by compare-exchange,
// under the exhaustive search: every schedule of every triple passes, and
// the test says so.
#include "STM/parallel.h"
#include "STM/sched.h"
#include "exhaustive.h"
#include "qcheck/runner.h"
#include "stack.h"
#include "stack_spec.h"

int main(int argc, char** argv) {
  using Spec = Stack_spec<Lock_free_stack<STM::sched::primitives, false>>;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Spec>(30, "lock-free stack", exhaustive_search())}, argc, argv);
  });
}
