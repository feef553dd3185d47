// The bounded counter's check-then-act race under the controlled mode: found
// on every seed, shrunk to two increments after one, and replayed exactly.
#include "STM/parallel.h"
#include "STM/sched.h"
#include "bounded_counter.h"
#include "counter_spec.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  STM::parallel_options opts;
  opts.mode = STM::parallel_mode::controlled;
  using Counter = Bounded_counter<STM::sched::primitives>;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Bounded_counter_spec<Counter>>(200, "bounded counter", opts)}, argc,
        argv);
  });
}
