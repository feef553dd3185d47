// The Path test program: one randomized model-based test of the graph,
// handed to the console runner, which parses the command line, runs it,
// prints and ends the process.
#include <vector>

#include "main/spec.h"
#include "qcheck/runner.h"
#include "util/init.h"
#include "vetra_runtime/init.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    // Start-up in link order: the runner, the printers, the runtime, then
    // this program's own module.
    QCheck_base_runner::initialise();
    Util::initialise();
    Vetra_runtime::initialise();
    Main::init_state();
    std::vector<QCheck::Test::t> tests{Main::path_test(1000)};
    QCheck_base_runner::run_tests_main(std::move(tests), argc, argv);
  });
}
