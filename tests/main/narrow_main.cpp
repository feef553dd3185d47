// The Path test with a command generator that draws vertices from 0..9, so
// that a Check_path passes its precondition and the violation is found; it
// shows the failure path of the real runner.
#include <vector>

#include "main/spec.h"
#include "qcheck/gen.h"
#include "qcheck/runner.h"

namespace {

struct Narrow : Main::Spec {
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        Main::arb_cmd_of_vertices(QCheck::Gen::int_range(0, 9));
    return arb;
  }
};

}  // namespace

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    Main::start_up();
    using Tests = Vetra_runtime_qcheck_stm::Make<Narrow>;
    std::vector<QCheck::Test::t> tests{
        Tests::agree_test(1000, "Path STM tests", Main::check_init_state, Main::vetra_postcond)};
    // The Path program prints what its runner always printed: no token line.
    QCheck_base_runner::run_options plain;
    plain.replay_tokens = false;
    QCheck_base_runner::run_tests_main(std::move(tests), argc, argv, plain);
  });
}
