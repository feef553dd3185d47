// The public sequential test on a counter: it passes on a correct one; on a
// faulty one it fails with the executed calls and the model state, shrunk by
// the engine; the system is cleaned up once per run however the run ends.
#include "STM/sequential.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "exn/exn.h"
#include "support/breakable_counter_spec.h"

namespace {
namespace sequential_test_test {

using Counter_test::correct;
using Counter_test::faulty;

QCheck::Test::result run_test(const QCheck::Test::t& test, std::int64_t seed) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st);
}

std::string failure_of(const std::vector<faulty::cmd>& cmds) {
  try {
    STM::sequential_prop<faulty>(cmds);
  } catch (const QCheck2::Test::User_fail& e) {
    return e.message();
  }
  return "<passed>";
}

TEST(SequentialTest, PassesOnACorrectCounter) {
  QCheck::Test::result r = run_test(STM::sequential_test<correct>(200, "counter"), 7);
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  EXPECT_EQ(r.passed, 200);
}

TEST(SequentialTest, TheFailureListsTheCallsAndMarksTheFailingOne) {
  using add = faulty::add;
  using get = faulty::get;
  // 3 + 4 reaches 7, past the fault at 5: add 1 gives 9 where the model says 8.
  EXPECT_EQ(failure_of({add{3}, add{4}, add{1}, get{}, get{}}),
            "postcondition failed at call 4 of 5\n"
            "\n"
            "      1  add 3 sut  -> ()\n"
            "      2  add 4 sut  -> ()\n"
            "      3  add 1 sut  -> ()\n"
            "   => 4  get sut    -> 9\n"
            "\n"
            "model state before call 4: 8\n"
            "call 5 was not run\n");
  EXPECT_EQ(failure_of({add{3}, get{}, add{4}, get{}}), "<passed>");
}

TEST(SequentialTest, AFaultyCounterFailsAndShrinksToAShortSequence) {
  QCheck::Test::result r = run_test(STM::sequential_test<faulty>(1000, "counter"), 3);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  const QCheck::Test::counter_example& ce = r.instances[0];
  // The smallest failing sequences: one add past the fault and a get, or
  // two adds (the second past the fault) and a get.
  ASSERT_EQ(ce.messages.size(), 1u);
  EXPECT_NE(ce.messages[0].find("postcondition failed at call"), std::string::npos);
  EXPECT_NE(ce.messages[0].find("=> "), std::string::npos);
  EXPECT_LE(std::count(ce.text.begin(), ce.text.end(), '\n'), 3);
  EXPECT_GT(ce.shrink_steps, 0);
}

// A counter whose get throws once the value reached 3.
struct throwing : correct {
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<get>(c) && s->value >= 3) throw std::runtime_error("get broke");
    return correct::run(c, s);
  }
};

TEST(SequentialTest, CleansUpOncePerSystemHoweverTheRunEnds) {
  using add = correct::add;
  using get = correct::get;
  struct row {
    const char* what;
    std::vector<correct::cmd> cmds;
  };
  const std::vector<row> passing{{"empty", {}}, {"adds and gets", {add{1}, get{}, add{2}}}};
  for (const row& r : passing) {
    Counter_test::cleanups = 0;
    EXPECT_TRUE(STM::sequential_prop<throwing>(r.cmds)) << r.what;
    EXPECT_EQ(Counter_test::cleanups, 1) << r.what;
  }
  Counter_test::cleanups = 0;
  EXPECT_THROW(STM::sequential_prop<throwing>({add{5}, get{}, add{1}}), std::runtime_error);
  EXPECT_EQ(Counter_test::cleanups, 1);
  Counter_test::cleanups = 0;
  EXPECT_THROW(STM::sequential_prop<faulty>({faulty::add{6}, faulty::add{1}, faulty::get{}}),
               QCheck2::Test::User_fail);
  EXPECT_EQ(Counter_test::cleanups, 1);
}

TEST(SequentialTest, AnExceptionFromRunErrorsTheTest) {
  Counter_test::inits = 0;
  Counter_test::cleanups = 0;
  QCheck::Test::result r = run_test(STM::sequential_test<throwing>(500, "throwing"), 11);
  ASSERT_EQ(r.outcome, QCheck::Test::state::errored);
  ASSERT_TRUE(r.exception.has_value());
  // Every system, of the erroring runs and of the shrink attempts, cleaned up once.
  EXPECT_GT(Counter_test::inits, 1);
  EXPECT_EQ(Counter_test::cleanups, Counter_test::inits);
}

// The faulty counter, whose cleanup throws.
struct faulty_cleanup : faulty {
  static void cleanup(sut&) {
    ++Counter_test::cleanups;
    throw Exn::Failure("cleanup broke");
  }
};

TEST(SequentialTest, APostconditionFailureStaysBesideAThrowingCleanup) {
  using add = faulty::add;
  using get = faulty::get;
  std::string message;
  try {
    STM::sequential_prop<faulty_cleanup>({add{6}, add{1}, get{}});
  } catch (const QCheck2::Test::User_fail& e) {
    message = e.message();
  }
  EXPECT_EQ(message,
            "postcondition failed at call 3 of 3\n"
            "\n"
            "      1  add 6 sut  -> ()\n"
            "      2  add 1 sut  -> ()\n"
            "   => 3  get sut    -> 8\n"
            "\n"
            "model state before call 3: 7\n"
            "\n"
            "cleanup then raised Failure(\"cleanup broke\")\n");
  // A passing run still errors with the cleanup's exception.
  EXPECT_THROW(STM::sequential_prop<faulty_cleanup>({add{1}, get{}}), Exn::Failure);

  // Under the test the case fails (it does not error) and shrinks to a
  // failing sequence, not to the empty one whose cleanup throws too. The
  // engine's sequences, whose first case of this seed already fails: a
  // passing case before it would error the test with the cleanup's exception.
  STM::sequential_options engine;
  engine.engine_sequences = true;
  QCheck::Test::result r =
      run_test(STM::sequential_test<faulty_cleanup>(1000, "counter", engine), 3);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  const QCheck::Test::counter_example& ce = r.instances[0];
  ASSERT_EQ(ce.messages.size(), 1u);
  EXPECT_EQ(ce.messages[0].rfind("postcondition failed at call", 0), 0u) << ce.messages[0];
  EXPECT_NE(ce.messages[0].find("cleanup then raised"), std::string::npos);
  EXPECT_FALSE(ce.text.empty());
}

// Preconditions are checked from the initial state before anything runs.
struct picky : correct {
  static bool precond(const cmd& c, const state&) { return !std::holds_alternative<get>(c); }
};

TEST(SequentialTest, ASequenceBreakingAPreconditionIsDiscardedWithoutASystem) {
  Counter_test::cleanups = 0;
  EXPECT_THROW(STM::sequential_prop<picky>({correct::add{1}, correct::get{}}),
               QCheck2::Failed_precondition);
  EXPECT_EQ(Counter_test::cleanups, 0);
}

}  // namespace sequential_test_test
}  // namespace

namespace {
namespace sequential_test_test {

// The agreement test with a judge of its own: every drawn list has the
// length the given draw says; a finding fails the case through `report`,
// once the system is cleaned up, with the calls up to the judged one.
TEST(AgreementTest, AJudgeOfItsOwnOverListsOfTheGivenLength) {
  using add = correct::add;
  struct too_big {
    std::int64_t value;
  };
  int calls = 0;
  std::size_t reported_calls = 0;
  int cleanups_at_report = -1, inits_at_report = -2;
  const auto judge = [&calls](const correct::cmd& c, const correct::state&,
                              const STM::res& r) -> std::optional<too_big> {
    ++calls;
    const std::int64_t* v = r.get<std::int64_t>(STM::int_);
    if (std::holds_alternative<add>(c) || v == nullptr || *v < 20) return std::nullopt;
    return too_big{*v};
  };
  STM::agreement<correct, too_big> a{
      [] {}, judge,
      [&](const STM::agreement<correct, too_big>::trace& t, const too_big& f) {
        reported_calls = t.size();
        cleanups_at_report = Counter_test::cleanups;
        inits_at_report = Counter_test::inits;
        QCheck2::Test::fail_reportf("got " + std::to_string(f.value));
      }};

  // Lists of three commands never reach 20: every case passes, three calls each.
  QCheck::Test::result r = run_test(
      STM::agreement_test<correct, too_big>(50, "three", a, QCheck::Gen::pure<std::int64_t>(3)), 5);
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  EXPECT_EQ(calls, 150);

  Counter_test::inits = Counter_test::cleanups = 0;
  r = run_test(STM::agreement_test<correct, too_big>(500, "long", a), 5);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  EXPECT_EQ(r.instances[0].messages[0].rfind("got ", 0), 0u);
  EXPECT_GT(reported_calls, 0u);
  EXPECT_EQ(cleanups_at_report, inits_at_report);  // cleaned up before the report
  EXPECT_EQ(Counter_test::cleanups, Counter_test::inits);
}

}  // namespace sequential_test_test
}  // namespace

namespace {
namespace sequential_test_test {

// The erased entry a library judges its runs through: a judge that refuses
// a `get` of 4 or more, its finding the value read.
constexpr auto refuse_four = [](const void* c, const void*,
                                const STM::res& r) -> std::shared_ptr<const void> {
  const std::int64_t* v = r.get<std::int64_t>(STM::int_);
  if (std::holds_alternative<correct::add>(*static_cast<const correct::cmd*>(c)) || v == nullptr ||
      *v < 4) {
    return nullptr;
  }
  return std::make_shared<const std::int64_t>(*v);
};

TEST(ErasedAgreement, StopsAtTheFirstFindingWithTheCallsUpToIt) {
  using add = correct::add;
  using get = correct::get;
  const STM::spec_table_ref table = STM::spec_table_of<correct>();
  const std::vector<correct::cmd> cmds{add{2}, get{}, add{2}, get{}, add{1}, get{}};
  int befores = 0;
  const auto before = [&befores] { ++befores; };

  Counter_test::inits = Counter_test::cleanups = 0;
  std::optional<STM::judged_run> stopped =
      STM::run_agreement(table, {before, refuse_four}, STM::alias_cmds<correct>(cmds));
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(befores, 1);
  EXPECT_EQ(Counter_test::cleanups, 1);
  EXPECT_EQ(*static_cast<const std::int64_t*>(stopped->finding.get()), 4);
  const std::vector<std::pair<correct::cmd, STM::res>> calls =
      STM::typed_calls<correct>(stopped->calls);
  ASSERT_EQ(calls.size(), 4u);  // the judged call last, the rest not run
  EXPECT_EQ(calls[2].second, STM::value(STM::unit, Values::unit{}));
  EXPECT_EQ(calls[3].second, STM::value(STM::int_, 4));
  EXPECT_EQ(table.show_cmd(stopped->calls[0].first), "add 2 sut");

  // Every call accepted: nothing stopped, the system still cleaned up once.
  EXPECT_FALSE(STM::run_agreement(table, {before, refuse_four},
                                  STM::alias_cmds<correct>({add{1}, get{}, add{2}, get{}}))
                   .has_value());
  EXPECT_EQ(Counter_test::cleanups, 2);

  // A list breaking a precondition is discarded after `before`, with no system.
  EXPECT_THROW(STM::run_agreement(STM::spec_table_of<picky>(), {before, refuse_four},
                                  STM::alias_cmds<picky>({add{1}, get{}})),
               QCheck2::Failed_precondition);
  EXPECT_EQ(befores, 3);
  EXPECT_EQ(Counter_test::inits, 2);
}

TEST(ErasedAgreement, TheLockStepRunsOnTheCallersSystemFromItsState) {
  using add = correct::add;
  using get = correct::get;
  // The caller's system already holds 3: the first get reads 3, the second
  // 5 and is refused; the run neither creates nor cleans up a system.
  correct::sut sut = correct::init_sut();
  sut->add(3);
  const correct::state three = 3;
  Counter_test::inits = Counter_test::cleanups = 0;
  std::optional<STM::judged_run> stopped =
      STM::run_lock_step(STM::spec_table_of<correct>(), refuse_four, &three, &sut,
                         STM::alias_cmds<correct>({get{}, add{2}, get{}, get{}}));
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->calls.size(), 3u);
  EXPECT_EQ(*static_cast<const std::int64_t*>(stopped->finding.get()), 5);
  EXPECT_EQ(Counter_test::inits + Counter_test::cleanups, 0);
  EXPECT_EQ(sut->value, 5);
}

TEST(ErasedAgreement, TheTestGivesEachListItsRunAndTakesTheVerdict) {
  int lists = 0;
  const auto verdict =
      [&lists](Values::function_ref<std::optional<STM::judged_run>(STM::erased_agreement)> run) {
        ++lists;
        return !run({[] {}, refuse_four}).has_value();
      };
  // One command never reads 4 (a lone get reads 0): every case passes, each
  // list run once.
  QCheck::Test::result r =
      run_test(STM::erased_agreement_test(STM::spec_table_of<correct>(), 40, "one", verdict,
                                          QCheck::Gen::pure<std::int64_t>(1)),
               5);
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  EXPECT_EQ(lists, 40);
  // Longer lists reach a get of 4 or more: the false verdict fails the test.
  r = run_test(STM::erased_agreement_test(STM::spec_table_of<correct>(), 500, "long", verdict), 5);
  EXPECT_EQ(r.outcome, QCheck::Test::state::failed);
}

}  // namespace sequential_test_test
}  // namespace
