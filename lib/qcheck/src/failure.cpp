#include "qcheck/failure.h"

namespace QCheck2::Test {

void fail_report(std::string message) {
  throw User_fail(std::move(message));
}

}  // namespace QCheck2::Test
