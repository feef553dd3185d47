#include "qcheck/shrink.h"

namespace QCheck::Shrink {

Iter::iter<std::int64_t> int_(const std::int64_t& x) {
  return [x](Iter::consumer<std::int64_t> k) {
    if (x == 0) return true;
    if (!k(0)) return false;
    // x - d for d = x/2, x/4, ... 1 (or -1): ever closer to x, all distinct.
    for (std::int64_t d = x / 2; d != 0; d /= 2) {
      if (!k(x - d)) return false;
    }
    return true;
  };
}

}  // namespace QCheck::Shrink
