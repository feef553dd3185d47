// The ring buffer checked against a model (ring_buffer_spec.h). The planted
// fault is found and shrunk to a sequence that wraps the read position round
// and pops once more.
#include "STM/sequential.h"
#include "qcheck/runner.h"
#include "ring_buffer_spec.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    QCheck_base_runner::run_tests_main(
        {STM::sequential_test<Ring_buffer_spec>(1000, "Ring buffer")}, argc, argv);
  });
}
