// The throw hook in a program that links it: frames of the throw site once
// installed and while recording is on, nothing otherwise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "exn/exn.h"
#include "qcheck/backtrace.h"
#include "qcheck/throw_hook.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

[[gnu::noinline]] void thrower() {
  throw Exn::Failure("thrown");
}

std::string trace_of_a_throw() {
  try {
    thrower();
  } catch (...) {
    return QCheck::Backtrace::of_current_exception();
  }
  return "not thrown";
}

TEST(ThrowHook, FramesOnlyOnceInstalledAndWhileRecording) {
  QCheck::Backtrace::set_recording(true);
  EXPECT_EQ(trace_of_a_throw(), "");  // linked but not installed
  QCheck::Throw_hook::install();
  const std::string trace = trace_of_a_throw();
  EXPECT_THAT(trace, StartsWith("Raised at "));
  EXPECT_THAT(trace, HasSubstr("\nCalled from "));
  QCheck::Backtrace::set_recording(false);
  EXPECT_EQ(trace_of_a_throw(), "");
}

}  // namespace
