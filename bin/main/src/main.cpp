// The Path test program: one randomized model-based test of the graph,
// handed to the console runner, which parses the command line, runs it,
// prints and ends the process.
#include <vector>

#include "main/spec.h"
#include "qcheck/runner.h"
#include "qcheck/throw_hook.h"

int main(int argc, char** argv) {
  QCheck::Throw_hook::install();  // frames for the error sections of -bt
  return QCheck_base_runner::run_main([&] {
    Main::start_up();
    std::vector<QCheck::Test::t> tests{Main::path_test(1000)};
    // The Path program prints what its runner always printed: no token line.
    QCheck_base_runner::run_options plain;
    plain.replay_tokens = false;
    QCheck_base_runner::run_tests_main(std::move(tests), argc, argv, plain);
  });
}
