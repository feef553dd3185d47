// The lane counters that pass the parallel test: the two-user counter on
// two threads (no schedule of two users breaks it), and the counter with a
// shared spare lane on three.
#include "STM/parallel.h"
#include "counter_spec.h"
#include "lane_counters.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  STM::parallel_options three;
  three.threads = 3;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Counter_spec<Two_user_counter>>(200, "two-user counter, two threads"),
         STM::parallel_test<Counter_spec<Shared_spare_counter>>(
             200, "shared spare lane, three threads", three)},
        argc, argv);
  });
}
