// The racy counter under the parallel test: the lost update is found and
// shrunk to two increments and two reads.
#include "STM/parallel.h"
#include "counter_spec.h"
#include "counters.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Counter_spec<Racy_counter>>(1000, "racy counter")}, argc, argv);
  });
}
