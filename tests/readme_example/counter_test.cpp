// A counter described to the engine, compiled and run: checked with the
// engine's boolean postcondition and with specification reports through
// the bridge.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "support/counter_spec.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"

namespace {

using Support::Counter;
using Support::Counter_spec;

using Engine = STM::Internal::Make<Counter_spec>;
using Tests = Vetra_runtime_qcheck_stm::Make<Counter_spec>;

// Checks a counter specification against a correct and a deliberately faulty counter. Tests
// generates command sequences and judges them with check_post, which yields the specification
// reports, while Engine runs one fixed sequence with the boolean postcondition. The fixture
// initialises the runtime once and clears the fault switch after each test.
constexpr auto check_post = &Support::check_counter_get;

class ReadmeExample : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Vetra_runtime::initialise(); }
  // The switch is static and outlives a test, so it is reset here, even after a failed assertion.
  void TearDown() override { Counter::faulty = false; }
};

TEST_F(ReadmeExample, ACorrectCounterPasses) {
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_EQ(QCheck::Test::check(Tests::agree_test(
                                    300, "Counter tests", [] {}, check_post),
                                st)
                .outcome,
            QCheck::Test::state::success);
  Counter_spec::sut s = Counter_spec::init_sut();
  EXPECT_TRUE(Engine::interp_agree(0, s, {Counter_spec::incr{}, Counter_spec::get{}}));
}

TEST_F(ReadmeExample, AFaultyCounterIsShrunkToItsShortestFailure) {
  Counter::faulty = true;
  // A fixed seed repeats the same sequences, which the exact texts below need.
  QCheck::Random_state st = QCheck::Random_state::make(1);
  QCheck::Test::result r = QCheck::Test::check(Tests::agree_test(
                                                   300, "Counter tests", [] {}, check_post),
                                               st);
  // Must stop on a mismatch, because instances[0] is read next.
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(r.instances[0].text,
            "   incr sut\n   incr sut\n   incr sut\n   incr sut\n   get sut\n");
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  const std::string& m = r.instances[0].messages[0];
  // rfind with position 0 matches only at the start, making this a prefix check.
  EXPECT_EQ(m.rfind("Quorel specification violation in function get\n\n"
                    "  File \"counter\", line 7, characters 4-15:\n    result = n\n  \n",
                    0),
            0u)
      << m;
  // Four increments should give 4, but the faulty counter returned 5.
  EXPECT_NE(m.find("  let r = get sut\n  assert (r = 4)\n  (* returned 5 *)\n  \n"),
            std::string::npos)
      << m;
}

}  // namespace
