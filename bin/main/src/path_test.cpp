/*
 * Builds the Path test from the bridge, the initial-state check and the report checker, and runs
 * the start-up steps in order.
 */
#include "main/spec.h"
#include "qcheck/runner.h"
#include "util/init.h"
#include "vetra_runtime/init.h"

namespace Main {

QCheck::Test::t path_test(std::int64_t count) {
  return STMTests::agree_test(count, "Path STM tests", check_init_state, vetra_postcond);
}

void start_up() {
  QCheck_base_runner::initialise();
  Util::initialise();
  Vetra_runtime::initialise();
  init_state();
}

}  // namespace Main
