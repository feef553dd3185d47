// Running a property several times on the same input.
#pragma once

#include <cstdint>
#include <functional>

#include "exn/exn.h"

namespace Util {

/// Calls `prop(x)` up to `n` times, stopping at the first false: true when
/// every call was true (so true for `n` = 0, without calling `prop`).
/// `Exn::Failure` "repeat: negative repetition count" for a negative `n`,
/// before any call.
template <class P, class X>
bool repeat(std::int64_t n, P&& prop, const X& x) {
  if (n < 0) throw Exn::Failure("repeat: negative repetition count");
  for (; n > 0; --n) {
    if (!std::invoke(prop, x)) return false;
  }
  return true;
}

}  // namespace Util
