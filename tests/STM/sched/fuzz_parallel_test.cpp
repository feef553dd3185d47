// The parallel test as a fuzz target in the controlled mode: the bytes draw
// the triple and its schedules come from it, so the same bytes give the same
// shrunk race, interleaving and abort; a correct counter returns 0.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "STM/fuzz.h"
#include "STM/sched.h"
#include "bounded_counter.h"
#include "counter_spec.h"
#include "support/process.h"

namespace {

template <bool Racy>
using Spec = Bounded_counter_spec<Bounded_counter<STM::sched::primitives, Racy>>;

template <bool Racy>
Support::outcome fuzz_in_child(const std::vector<std::uint8_t>& bytes) {
  return Support::run_in_child([&] {
    return STM::fuzz_parallel<Spec<Racy>>(bytes.data(), bytes.size(), "bounded counter");
  });
}

// One byte the fuzzer found: it draws a triple of increments whose race the
// controlled schedules show.
const std::vector<std::uint8_t> racing{0x85};

TEST(FuzzParallel, ARaceIsShrunkPrintedWithItsInterleavingTheSameWayEachTime) {
  const Support::outcome o = fuzz_in_child<true>(racing);
  ASSERT_EQ(o.signal, SIGABRT) << o.err;
  EXPECT_NE(o.err.find("Test bounded counter failed"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("no interleaving of the two columns explains these results"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("(marked *):\n"), std::string::npos) << o.err;
  EXPECT_EQ(fuzz_in_child<true>(racing).err, o.err);
}

TEST(FuzzParallel, TheSameBytesPassOnACorrectCounter) {
  const Support::outcome o = fuzz_in_child<false>(racing);
  EXPECT_EQ(o.signal, 0) << o.err;
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.err, "");
}

}  // namespace
