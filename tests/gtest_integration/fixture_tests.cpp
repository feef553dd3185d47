// Tests that pass, fail and error through the integration. Not registered
// with ctest: console_test.cpp runs this program and reads what it prints.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/parallel.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "exn/exn.h"
#include "gtest_integration/agrees.h"
#include "gtest_integration/check.h"
#include "qcheck/failure.h"
#include "qcheck/gen.h"
#include "qcheck/test.h"
#include "support/counter_spec.h"
#include "vetra_runtime/init.h"
#include "vetra_runtime_qcheck_stm/vetra_runtime_qcheck_stm.h"
#include "written_counter.h"

namespace {

QCheck::Test::t below(std::int64_t bound) {
  return QCheck::Test::make(1000, "below " + std::to_string(bound), STM::Arb::int_range(0, 1000),
                            [bound](const std::int64_t& x) { return x < bound; });
}

// No shrinker: the counter-example is whatever the seed drew first.
QCheck::Test::t not_three_mod_seven() {
  QCheck::arbitrary<std::int64_t> arb = QCheck::make<std::int64_t>(
      QCheck::Gen::int_range(0, 1000000), [](const std::int64_t& x) { return std::to_string(x); });
  return QCheck::Test::make(1000, "not 3 mod 7", arb,
                            [](const std::int64_t& x) { return x % 7 != 3; });
}

// Thread-safe, but its get answers 100 more than it counted, more than any
// triple can increment: every parallel run with a get is unexplained,
// whatever the timing, so the shrunk triple does not depend on it either.
struct Off_by_one_spec {
  struct incr {};
  struct get {};
  using cmd = std::variant<incr, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<std::atomic<std::int64_t>>;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::oneofl<cmd>({incr{}, get{}}), show_cmd);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    return std::holds_alternative<incr>(c) ? "incr sut" : "get sut";
  }
  static state next_state(const cmd& c, const state& n) {
    return std::holds_alternative<incr>(c) ? n + 1 : n;
  }
  static sut init_sut() { return std::make_unique<std::atomic<std::int64_t>>(0); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<get>(c)) return STM::res(STM::int_, s->load() + 100);
    s->fetch_add(1);
    return STM::res(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return std::holds_alternative<incr>(c) || r == STM::res(STM::int_, n);
  }
};

TEST(Fixture, Plain) {
  SUCCEED();
}

TEST(Fixture, Passes) {
  STM_EXPECT_PASSES(below(1001));
}

TEST(Fixture, ShrinksToTheBound) {
  STM_EXPECT_PASSES(below(500));
}

TEST(Fixture, SeedDecides) {
  STM_EXPECT_PASSES(not_three_mod_seven());
}

TEST(Fixture, ReportsTheMessage) {
  STM_EXPECT_PASSES(QCheck::Test::make(10, "fails with a message", STM::Arb::int_range(0, 9),
                                       [](const std::int64_t& x) -> bool {
                                         QCheck2::Test::fail_reportf("no " + std::to_string(x));
                                       }));
}

TEST(Fixture, AgreementFails) {
  Vetra_runtime::initialise();
  // The counter adds 2 instead of 1 on its fourth increment.
  Support::Counter::faulty = true;
  using Tests = Vetra_runtime_qcheck_stm::Make<Support::Counter_spec>;
  STM_EXPECT_PASSES(Tests::agree_test(
      1000, "Counter tests", [] {}, Support::check_counter_get));
}

TEST(Fixture, Errors) {
  STM_EXPECT_PASSES(
      QCheck::Test::make(10, "raises", STM::Arb::int_range(0, 9),
                         [](const std::int64_t&) -> bool { throw Exn::Failure("boom"); }));
}

TEST(Fixture, ParallelFails) {
  STM_EXPECT_PASSES(STM::parallel_test<Off_by_one_spec>(100, "off by one"));
}

TEST(Fixture, WritesItsRegressionTest) {
  STM_EXPECT_PASSES(STM::sequential_test<Regression_fixture::Counter_spec>(1000, "counter tests"));
}

// Written by hand: one list that agrees, one that does not (expect form),
// and one that does not with the assertion form, which ends the test.
TEST(Fixture, HandWrittenAgreement) {
  using spec = Regression_fixture::Counter_spec;
  Gtest_integration::expect_agrees<spec>({spec::add{4}, spec::get{}});
  Gtest_integration::expect_agrees<spec>({spec::add{5}, spec::add{1}, spec::get{}});
  ASSERT_TRUE(Gtest_integration::agrees<spec>({spec::add{6}, spec::add{1}, spec::get{}}));
  ADD_FAILURE() << "not reached";
}

TEST(Fixture, AssertStopsTheTest) {
  STM_ASSERT_PASSES(below(500));
  ADD_FAILURE() << "not reached";
}

}  // namespace
