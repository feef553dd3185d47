// Catching what a piece of test code throws, as an exception value.
#pragma once

#include <gtest/gtest.h>

#include "exn/exn.h"

namespace Support {

/// What `f()` throws; a test failure (and `Exit`) when it throws nothing.
template <class F>
Exn::value caught(F&& f) {
  try {
    f();
  } catch (...) {
    return Exn::value::current();
  }
  ADD_FAILURE() << "nothing was thrown";
  return Exn::value::of(Exn::Exit{});
}

}  // namespace Support
