// The map whose add takes its lock twice: the lost update is found.
#include "STM/parallel.h"
#include "map_spec.h"
#include "maps.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Map_spec<Split_lock_map>>(5000, "split-lock map")}, argc, argv);
  });
}
