// The layout of the sequential test's failure message.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/sequential.h"

namespace {
namespace failure_message_test {

using calls = std::vector<std::pair<std::string, std::string>>;

// Each row passes its calls, total and state straight to `STM::failure_message` and compares the
// whole string, so spacing, blank lines and the order of the parts are all pinned. No system is
// run.
TEST(FailureMessage, Layouts) {
  struct row {
    const char* what;
    // The last entry is the failing call and gets the arrow; its position is the call number in
    // the headline.
    calls executed;
    // Above the executed count, it adds the closing line: 1 executed of 4 gives "calls 2 to 4 were
    // not run".
    std::size_t total;
    // State text already printed; `nullopt` drops the model state paragraph.
    std::optional<std::string> state;
    std::string expected;
  };
  // Commands are padded to the longest: `incr sut` has 8 characters, so `get sut` gets one extra
  // space before the arrow.
  const std::vector<row> rows{
      {"the only call, no state printer",
       {{"get sut", "1"}},
       1,
       std::nullopt,
       "postcondition failed at call 1 of 1\n\n   => 1  get sut  -> 1\n"},
      {"the last call, with the state",
       {{"incr sut", "()"}, {"get sut", "5"}},
       2,
       "2",
       "postcondition failed at call 2 of 2\n\n      1  incr sut  -> ()\n   => 2  get sut   -> 5\n"
       "\nmodel state before call 2: 2\n"},
      {"later calls not run, no state printer",
       {{"get sut", "7"}},
       4,
       std::nullopt,
       "postcondition failed at call 1 of 4\n\n   => 1  get sut  -> 7\n\ncalls 2 to 4 were not "
       "run\n"},
      {"numbers right-aligned past nine calls", calls(10, {"c", "()"}), 10, std::nullopt,
       "postcondition failed at call 10 of 10\n\n"
       "       1  c  -> ()\n       2  c  -> ()\n       3  c  -> ()\n       4  c  -> ()\n"
       "       5  c  -> ()\n       6  c  -> ()\n       7  c  -> ()\n       8  c  -> ()\n"
       "       9  c  -> ()\n   => 10  c  -> ()\n"},
      {"a command on several lines is not padded",
       {{"a\nb", "()"}, {"get", "1"}},
       2,
       std::nullopt,
       "postcondition failed at call 2 of 2\n\n      1  a\nb  -> ()\n   => 2  get  -> 1\n"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(STM::failure_message(r.executed, r.total, r.state), r.expected) << r.what;
  }
}

}  // namespace failure_message_test
}  // namespace
