#include "qcheck/failure.h"

namespace QCheck2::Test {

// Out of line, so that a file raising it does not compile the construction
// of the argument list.
User_fail::User_fail(std::string message)
    : exception("QCheck2.Test.User_fail", {std::move(message)}) {}

void fail_report(std::string message) {
  throw User_fail(std::move(message));
}

}  // namespace QCheck2::Test
