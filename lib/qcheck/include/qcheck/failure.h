// The two signals a property raises besides returning: the user failure that
// carries a message, and the discarded-input signal of an assumption.
#pragma once

#include <functional>
#include <memory>
#include <string>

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
class User_fail : public Exn::exception {
 public:
  explicit User_fail(std::string message)
      : exception("QCheck2.Test.User_fail", {std::move(message)}) {}
  /// A failure whose message `build` makes when it is first read, so that a
  /// failure that no report shows (a candidate that shrinking goes past)
  /// costs no text. Copies share the message. Its standard text shows the
  /// message as "_".
  static User_fail deferred(std::function<std::string()> build);

  /// The message; for a deferred failure, made by the first call (an
  /// exception of `build` leaves to the caller, and the next call tries again).
  const std::string& message() const;
  /// Equal messages.
  bool equal_args(const Exn::exception& other) const override;

 private:
  struct pending;
  explicit User_fail(std::shared_ptr<pending> p);
  std::shared_ptr<pending> pending_;
};

/// Fails the property with `message` (raises User_fail).
[[noreturn]] void fail_report(std::string message);
/// Same as `fail_report`; the message is formatted by the caller.
[[noreturn]] void fail_reportf(std::string message);
/// Same as `fail_report` with the message that `build` makes when the
/// report reads it (raises `User_fail::deferred(build)`).
[[noreturn]] void fail_report_deferred(std::function<std::string()> build);

}  // namespace Test
}  // namespace QCheck2
