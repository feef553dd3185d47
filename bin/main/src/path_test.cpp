#include "main/spec.h"

namespace Main {

QCheck::Test::t path_test(std::int64_t count) {
  return STMTests::agree_test(count, "Path STM tests", check_init_state, vetra_postcond);
}

}  // namespace Main
