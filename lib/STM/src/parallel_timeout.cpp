// The error of a parallel run whose commands did not return in time.
#include "STM/detail/parallel_timeout.h"

#include <string>
#include <utility>

namespace STM {

Parallel_timeout::Parallel_timeout(std::string message)
    : exception("STM.Parallel_timeout", {std::move(message)}) {}

}  // namespace STM
