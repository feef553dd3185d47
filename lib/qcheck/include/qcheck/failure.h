// The two signals a property raises besides returning: the user failure that
// carries a message, and the discarded-input signal of an assumption.
#pragma once

#include <string>
#include <utility>

#include "exn/exn.h"

namespace QCheck2 {

/// Raised by `assume`: the input does not meet the property's precondition
/// and is discarded (neither a pass nor a failure).
struct Failed_precondition : Exn::exception {
  Failed_precondition() : exception("QCheck2.Failed_precondition") {}
};

/// Discards the current input unless `condition` holds.
inline void assume(bool condition) {
  if (!condition) throw Failed_precondition();
}

namespace Test {

/// The failure of a property with a message: the input is a counter-example
/// and the message is reported with it.
struct User_fail : Exn::exception {
  explicit User_fail(std::string message);
  const std::string& message() const { return std::get<std::string>(args()[0]); }
};

/// Fails the property with `message` (raises User_fail).
[[noreturn]] void fail_report(std::string message);
/// Same as `fail_report`; the message is formatted by the caller.
[[noreturn]] inline void fail_reportf(std::string message) {
  fail_report(std::move(message));
}

}  // namespace Test
}  // namespace QCheck2
