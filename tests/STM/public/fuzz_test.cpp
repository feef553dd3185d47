// The sequential test as a fuzz target: the bytes choose the sequence, a
// passing one returns, a failing one is shrunk, printed with the test's
// message and aborts, the same text for the same bytes.
#include "STM/fuzz.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/breakable_counter_spec.h"
#include "support/process.h"

namespace {

using Faulty = Counter_test::faulty;  // adds one too many from 5 on

// A sequence in bytes: the length (band 0, so below 10), then per command
// the alternative (0..2: add, 3: get, of weights 3 and 1) and add's value.
const std::vector<unsigned char> passing{0, 2, 0, 7, 3};        // add 7; get
const std::vector<unsigned char> failing{0, 3, 0, 5, 0, 1, 3};  // add 5; add 1; get

Support::outcome fuzz_in_child(const std::vector<unsigned char>& bytes) {
  return Support::run_in_child(
      [&] { return STM::fuzz_sequential<Faulty>(bytes.data(), bytes.size(), "counter"); });
}

TEST(FuzzSequential, APassingSequenceReturnsZero) {
  const Support::outcome o = fuzz_in_child(passing);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.err, "");
}

TEST(FuzzSequential, AFailureIsShrunkPrintedAndAbortsTheSameWayEachTime) {
  const Support::outcome o = fuzz_in_child(failing);
  EXPECT_EQ(o.signal, SIGABRT);
  // Shrunk to the shortest failing form: 5 reached, then one more add.
  EXPECT_NE(o.err.find("Test counter failed"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("   add 5 sut\n   add 0 sut\n   get sut\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("postcondition failed at call 3 of 3"), std::string::npos) << o.err;
  EXPECT_EQ(fuzz_in_child(failing).err, o.err);
}

}  // namespace
