// The two thread-safe counters under the parallel test: both pass.
#include "STM/parallel.h"
#include "counter_spec.h"
#include "counters.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Counter_spec<Atomic_counter>>(200, "atomic counter"),
         STM::parallel_test<Counter_spec<Locked_counter>>(200, "locked counter")},
        argc, argv);
  });
}
