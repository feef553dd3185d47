// A counter checked against its model through the bridge: every call judged
// by a postcondition that returns a located report, under the console runner.
// The counter and its specification are the suite's shared fixture, which
// needs nothing beyond the installed headers.
#include <utility>
#include <vector>

#include "qcheck/runner.h"
#include "support/counter_spec.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    Vetra_runtime::initialise();
    std::vector<QCheck::Test::t> tests{
        Vetra_runtime_qcheck_stm::Make<Support::Counter_spec>::agree_test(
            200, "Counter tests", [] {}, Support::check_counter_get)};
    QCheck_base_runner::run_tests_main(std::move(tests), argc, argv);
  });
}
