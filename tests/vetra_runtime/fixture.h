// Shared pieces of the runtime's tests: the module initialised once, and the
// two locations used throughout.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "format/printf.h"
#include "vetra_runtime/errors.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime/location.h"
#include "vetra_runtime/partial_function.h"
#include "vetra_runtime/violation.h"

namespace vetra_test {

/// Tests that need the module initialised, as the program does at start-up.
class Runtime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Vetra_runtime::initialise(); }
};

/// path, line 44, characters 26-31.
inline Vetra_runtime::location line_44() {
  return {{"path", 44, 1853, 1879}, {"path", 44, 1853, 1884}};
}
/// path, from line 3 (line start 120, offset 126) to line 5 (line start 158,
/// offset 215): characters 6-95.
inline Vetra_runtime::location lines_3_to_5() {
  return {{"path", 3, 120, 126}, {"path", 5, 158, 215}};
}

inline bool has_escape(const std::string& s) {
  return s.find('\x1b') != std::string::npos;
}

}  // namespace vetra_test
