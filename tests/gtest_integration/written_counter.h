// A faulty counter whose commands know their C++ source, so that a failing
// sequential test of it prints a ready regression test: shared by the
// fixture program and the regression test built from its printout.
#pragma once

#include <string>
#include <variant>

#include "support/breakable_counter_spec.h"

namespace Regression_fixture {

/// The counter that adds one too many once it reached 5.
struct Counter_spec : Counter_test::faulty {
  static std::string cpp_cmd(const cmd& c) {
    if (const add* a = std::get_if<add>(&c)) {
      return "Regression_fixture::Counter_spec::add{" + std::to_string(a->n) + "}";
    }
    return "Regression_fixture::Counter_spec::get{}";
  }
};

}  // namespace Regression_fixture
