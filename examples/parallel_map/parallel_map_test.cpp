// The locked map under the parallel test: it passes.
#include "STM/parallel.h"
#include "map_spec.h"
#include "maps.h"
#include "qcheck/runner.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::parallel_test<Map_spec<Locked_map>>(200, "locked map")}, argc, argv);
  });
}
