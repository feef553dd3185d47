// Backtraces in a program that links the core only: no throw hook is linked,
// so nothing is captured even while recording is on, and the core's seam
// gives the trace of a registered source and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exn/exn.h"
#include "qcheck/backtrace.h"
#include "qcheck/test.h"

namespace {

namespace Backtrace = QCheck::Backtrace;

class Backtraces : public ::testing::Test {
 protected:
  void TearDown() override {
    Backtrace::set_recording(false);
    Backtrace::set_source(nullptr);
  }
};

std::string trace_of_a_throw() {
  try {
    throw Exn::Failure("thrown");
  } catch (...) {
    return Backtrace::of_current_exception();
  }
}

TEST_F(Backtraces, NothingRecordedWithTheCoreAlone) {
  Backtrace::set_recording(true);
  EXPECT_EQ(trace_of_a_throw(), "");
  const auto t = QCheck::Test::make(10, "raises", QCheck::make(QCheck::Gen::int_bound(9)),
                                    [](const std::int64_t&) -> bool { throw Exn::Not_found(); });
  QCheck::Random_state st = QCheck::Random_state::make(1);
  const QCheck::Test::result r = QCheck::Test::check(t, st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::errored);
  EXPECT_EQ(r.backtrace, "");
}

TEST_F(Backtraces, ARegisteredSourceIsAskedOnlyWhileRecording) {
  Backtrace::set_source([] { return std::string("Raised at here\n"); });
  EXPECT_EQ(trace_of_a_throw(), "");
  Backtrace::set_recording(true);
  EXPECT_EQ(trace_of_a_throw(), "Raised at here\n");
  const auto t = QCheck::Test::make(10, "raises", QCheck::make(QCheck::Gen::int_bound(9)),
                                    [](const std::int64_t&) -> bool { throw Exn::Not_found(); });
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_EQ(QCheck::Test::check(t, st).backtrace, "Raised at here\n");
}

}  // namespace
