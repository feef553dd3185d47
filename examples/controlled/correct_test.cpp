// The correct modules under the controlled mode's exhaustive search: every
// schedule with at most two preemptions of every triple passes, and each
// test says so.
#include "STM/parallel.h"
#include "STM/sched.h"
#include "bank_spec.h"
#include "bounded_counter.h"
#include "counter_spec.h"
#include "qcheck/runner.h"
#include "stack.h"
#include "stack_spec.h"

int main(int argc, char** argv) {
  STM::parallel_options opts;
  opts.mode = STM::parallel_mode::controlled;
  opts.schedule.strategy = STM::schedule_strategy::exhaustive;
  opts.schedule.max_preemptions = 2;
  using P = STM::sched::primitives;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Bounded_counter_spec<Bounded_counter<P, false>>>(
             30, "bounded counter (compare-exchange)", opts),
         STM::parallel_test<Bank_spec<Bank<true>>>(30, "bank (ordered locks)", opts),
         STM::parallel_test<Stack_spec<Lock_free_stack<P, false>>>(30, "lock-free stack", opts)},
        argc, argv);
  });
}
