// The bounded counter with a compare-exchange loop under the exhaustive
// search: every schedule of every triple passes, and the test says so.
#include "STM/parallel.h"
#include "STM/sched.h"
#include "bounded_counter.h"
#include "counter_spec.h"
#include "exhaustive.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  using Spec = Bounded_counter_spec<Bounded_counter<STM::sched::primitives, false>>;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Spec>(30, "bounded counter (compare-exchange)", exhaustive_search())},
        argc, argv);
  });
}
