// Internals of the time limits ("util/timeout.h"). Not for users.
#pragma once

#include "values/function.h"

namespace Util::detail {

/// Sets the alarm for one `prop_timeout` and disarms it when destroyed.
class alarm_guard {
 public:
  explicit alarm_guard(int seconds);
  alarm_guard(const alarm_guard&) = delete;
  alarm_guard& operator=(const alarm_guard&) = delete;
  ~alarm_guard();
  /// Disarms the alarm; `Timeout` when it went off.
  void finish();

 private:
  bool armed_ = true;
};

/// Runs `body` in a child as `fork_prop_with_timeout` describes.
bool run_forked(int seconds, const std::function<bool()>& body);

}  // namespace Util::detail
