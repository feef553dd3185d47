// The optional members the public sequential test reads: an invariant
// checked on the fresh system and after every call, and an initialisation
// called before every run.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "STM/sequential.h"
#include "support/breakable_counter_spec.h"

namespace {
namespace optional_members_test {

using Counter_test::correct;
using Counter_test::faulty;

QCheck::Test::result run_test(const QCheck::Test::t& test, std::int64_t seed) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st);
}

template <class S>
std::string failure_of(const std::vector<typename S::cmd>& cmds) {
  try {
    STM::sequential_prop<S>(cmds);
  } catch (const QCheck2::Test::User_fail& e) {
    return e.message();
  }
  return "<passed>";
}

/// The system's value is the model's, checked with the state after a call.
template <class Base>
struct agreeing : Base {
  static bool invariant(const typename Base::state& n, const typename Base::sut& s) {
    return s->value == n;
  }
};
/// Without its show_state.
struct agreeing_unshown {
  using cmd = faulty::cmd;
  using state = faulty::state;
  using sut = faulty::sut;
  static QCheck::arbitrary<cmd> arb_cmd(const state& n) { return faulty::arb_cmd(n); }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return faulty::show_cmd(c); }
  static state next_state(const cmd& c, const state& n) { return faulty::next_state(c, n); }
  static sut init_sut() { return faulty::init_sut(); }
  static void cleanup(sut& s) { faulty::cleanup(s); }
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) { return faulty::run(c, s); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
  static bool invariant(const state& n, const sut& s) { return s->value == n; }
};
/// A system that starts one off the model.
struct starts_off : agreeing<correct> {
  static sut init_sut() {
    sut s = correct::init_sut();
    s->value = 1;
    return s;
  }
};

/// An invariant that throws on a value past 2.
struct throwing_invariant : correct {
  static bool invariant(const state& n, const sut&) {
    if (n > 2) throw std::runtime_error("invariant broke");
    return true;
  }
};

TEST(Invariant, TheFailureMarksTheCallAfterWhichItBroke) {
  using add = faulty::add;
  using get = faulty::get;
  Counter_test::cleanups = 0;
  // 3 + 4 reaches 7, past the fault at 5: add 1 makes the system 9, the model 8.
  EXPECT_EQ(failure_of<agreeing<faulty>>({add{3}, add{4}, add{1}, get{}, get{}}),
            "invariant broken after call 3 of 5\n"
            "\n"
            "      1  add 3 sut  -> ()\n"
            "      2  add 4 sut  -> ()\n"
            "   => 3  add 1 sut  -> ()\n"
            "\n"
            "model state after call 3: 8\n"
            "calls 4 to 5 were not run\n");
  EXPECT_EQ(failure_of<agreeing_unshown>({add{3}, add{4}, add{1}}),
            "invariant broken after call 3 of 3\n"
            "\n"
            "      1  add 3 sut  -> ()\n"
            "      2  add 4 sut  -> ()\n"
            "   => 3  add 1 sut  -> ()\n");
  EXPECT_EQ(failure_of<starts_off>({correct::add{1}, correct::get{}}),
            "invariant broken on the fresh system, before any call\n"
            "\n"
            "initial model state: 0\n"
            "calls 1 to 2 were not run\n");
  EXPECT_EQ(failure_of<starts_off>({}),
            "invariant broken on the fresh system, before any call\n"
            "\n"
            "initial model state: 0\n");
  EXPECT_EQ(Counter_test::cleanups, 4);
  // Up to the fault, the invariant holds with the state after each call.
  EXPECT_EQ(failure_of<agreeing<faulty>>({add{3}, get{}, add{1}, get{}}), "<passed>");
}

TEST(Invariant, HoldsOnACorrectCounterAndAThrowingOneErrorsTheTest) {
  QCheck::Test::result r = run_test(STM::sequential_test<agreeing<correct>>(200, "counter"), 7);
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  Counter_test::cleanups = 0;
  EXPECT_TRUE(STM::sequential_prop<throwing_invariant>({correct::add{2}, correct::get{}}));
  EXPECT_THROW(STM::sequential_prop<throwing_invariant>({correct::add{2}, correct::add{1}}),
               std::runtime_error);
  EXPECT_EQ(Counter_test::cleanups, 2);
}

TEST(Invariant, ABrokenInvariantShrinksToTheCallThatBreaksIt) {
  QCheck::Test::result r = run_test(STM::sequential_test<agreeing<faulty>>(1000, "counter"), 3);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  const QCheck::Test::counter_example& ce = r.instances[0];
  ASSERT_EQ(ce.messages.size(), 1u);
  // The smallest: an add up to the fault, then an add past it.
  EXPECT_EQ(ce.messages[0].rfind("invariant broken after call 2 of 2\n", 0), 0u) << ce.messages[0];
  EXPECT_GT(ce.shrink_steps, 0);

  r = run_test(STM::sequential_test<starts_off>(100, "counter"), 3);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  ASSERT_EQ(r.instances.size(), 1u);
  ASSERT_EQ(r.instances[0].messages.size(), 1u);
  EXPECT_EQ(r.instances[0].messages[0],
            "invariant broken on the fresh system, before any call\n\ninitial model state: 0\n");
}

/// Calls of `init_run`, and whether one is waiting for its `init_sut`.
int init_runs = 0;
bool run_initialised = false;

/// Checks that every system is preceded by exactly one `init_run`.
template <class Base>
struct initialising : Base {
  static void init_run() {
    ++init_runs;
    if (run_initialised) throw std::logic_error("init_run twice before a system");
    run_initialised = true;
  }
  static typename Base::sut init_sut() {
    if (!run_initialised) throw std::logic_error("init_sut without init_run");
    run_initialised = false;
    return Base::init_sut();
  }
};
struct initialising_picky : initialising<correct> {
  static bool precond(const cmd& c, const state&) { return !std::holds_alternative<get>(c); }
};

TEST(InitRun, CalledOnceBeforeEverySystemOfEveryCaseAndCandidate) {
  struct row {
    const char* what;
    QCheck::Test::t test;
    QCheck::Test::state outcome;
  };
  const std::vector<row> rows{
      {"passing", STM::sequential_test<initialising<correct>>(100, "counter"),
       QCheck::Test::state::success},
      {"failing and shrunk", STM::sequential_test<initialising<faulty>>(1000, "counter"),
       QCheck::Test::state::failed},
  };
  for (const row& r : rows) {
    init_runs = 0;
    run_initialised = false;
    Counter_test::inits = 0;
    const QCheck::Test::result result = run_test(r.test, 3);
    EXPECT_EQ(result.outcome, r.outcome) << r.what;
    EXPECT_EQ(init_runs, Counter_test::inits) << r.what;
    if (r.outcome == QCheck::Test::state::success) {
      EXPECT_EQ(init_runs, 100) << r.what;
    } else {
      ASSERT_EQ(result.instances.size(), 1u) << r.what;
      EXPECT_GT(result.instances[0].shrink_steps, 0) << r.what;
      // The failing case, then at least each accepted shrinking step.
      EXPECT_GT(init_runs, result.instances[0].shrink_steps) << r.what;
      ASSERT_EQ(result.instances[0].messages.size(), 1u) << r.what;
      EXPECT_EQ(result.instances[0].messages[0].rfind("postcondition failed", 0), 0u) << r.what;
    }
  }
  // A list that is discarded runs nothing, and initialises nothing.
  init_runs = 0;
  run_initialised = false;
  EXPECT_THROW(STM::sequential_prop<initialising_picky>({correct::add{1}, correct::get{}}),
               QCheck2::Failed_precondition);
  EXPECT_EQ(init_runs, 0);
}

}  // namespace optional_members_test
}  // namespace
