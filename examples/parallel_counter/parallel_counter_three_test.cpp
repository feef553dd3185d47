// The two-user counter on three threads: two increments meet in the spare
// lane while a third holds the main one, and the lost update is found.
#include "STM/parallel.h"
#include "counter_spec.h"
#include "lane_counters.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  STM::parallel_options opts;
  opts.threads = 3;
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main({STM::parallel_test<Counter_spec<Two_user_counter>>(
                                           200, "two-user counter, three threads", opts)},
                                       argc, argv);
  });
}
