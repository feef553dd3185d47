// The error of a parallel run whose commands did not return in time.
#pragma once

#include <string>
#include <variant>

#include "exn/exn.h"

namespace STM {

/// Raised when the commands of a parallel run (the prefix and every list)
/// did not finish within the time limit.
struct Parallel_timeout : Exn::exception {
  explicit Parallel_timeout(std::string message);
  const std::string& message() const { return std::get<std::string>(args()[0]); }
};

}  // namespace STM
