// The settings of the ready-made tests: the shrinker chosen by option,
// environment or declaration; the length bound that grows with the case
// number under the longest one; and commands drawn again until their
// precondition holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../../../bench/shrink_faults.h"
#include "STM/commands.h"
#include "STM/parallel.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "STM/test_settings.h"
#include "exn/exn.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "sequence_walks.h"

namespace {
namespace test_settings_test {

/// Sets an environment variable for the scope, and restores it after.
class scoped_env {
 public:
  // A null value unsets the variable for the scope. The old value is copied into a string before
  // the change, because the pointer getenv returns may stop being valid once setenv or unsetenv
  // runs.
  scoped_env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  // A copy would restore the variable a second time, possibly after another scope had changed it.
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;
  ~scoped_env() {
    // An empty optional means the variable was absent before, which differs from being set to an
    // empty string, so it is removed again rather than set.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the callers here pass
  // string literals.
  const char* name_;
  std::optional<std::string> old_;
};

/// A door that opens, closes, and is knocked on only when closed; the
/// precondition refuses a command in the wrong state. It never fails, and
/// records the length of every sequence it runs, case by case.
inline std::vector<std::size_t> run_lengths;

// Max changes nothing in the behaviour. It makes door<50> and door<0> distinct types, so that a
// longest length can be declared for the first and not for the second.
template <std::int64_t Max>
struct door {
  struct open {};
  struct close {};
  struct knock {};
  using cmd = std::variant<open, close, knock>;
  using state = bool;  // open
  using sut = int;
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return STM::commands<cmd>(
        {STM::command_case<open>(1), STM::command_case<close>(1), STM::command_case<knock>(1)},
        show_cmd);
  }
  static state init_state() { return false; }
  static std::string show_cmd(const cmd& c) {
    static const char* const names[] = {"open", "close", "knock"};
    return names[c.index()];
  }
  // A knock leaves the state as it is; the other two set it whatever it was before, so the
  // function is defined even for a command whose precondition fails.
  static state next_state(const cmd& c, const state& s) {
    if (std::holds_alternative<open>(c)) return true;
    if (std::holds_alternative<close>(c)) return false;
    return s;
  }
  // Each new system starts a new entry, and run counts into the last one. The entries therefore
  // follow the order of the runs, and a sequence without commands leaves a 0.
  static sut init_sut() {
    run_lengths.push_back(0);
    return 0;
  }
  static void cleanup(sut&) {}
  // Open needs a closed door. For the others the state must equal "is this a close": with the door
  // open (true) close passes and knock fails, with it closed (false) knock passes and close fails.
  // Some command is valid in either state.
  static bool precond(const cmd& c, const state& s) {
    return std::holds_alternative<open>(c) ? !s : s == std::holds_alternative<close>(c);
  }
  static STM::res run(const cmd&, sut&) {
    ++run_lengths.back();
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

using declared_50 = door<50>;
using undeclared = door<0>;

}  // namespace test_settings_test
}  // namespace

// The specialization names a template of STM, so it cannot stand inside the unnamed namespace,
// which is closed before it and opened again after. It must also come before the first use of the
// value for this type.
template <>
inline constexpr std::int64_t STM::max_cmds<test_settings_test::declared_50> = 50;

namespace {
namespace test_settings_test {

/// The lengths of the cases of one run of `test`.
std::vector<std::size_t> lengths_of_run(const QCheck::Test::t& test, std::int64_t seed = 3) {
  // The record is shared by all tests of the file, so lengths of an earlier run must go before
  // this one starts.
  run_lengths.clear();
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  // A passing run has no counter-example to shrink, so no shrinking attempts add entries to the
  // record.
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  return run_lengths;
}

// An empty list gives 0, since max_element would return the end iterator, which must not be
// dereferenced.
std::size_t longest(const std::vector<std::size_t>& l) {
  return l.empty() ? 0 : *std::max_element(l.begin(), l.end());
}

TEST(TestSettings, TheLengthBoundGrowsWithTheCaseNumber) {
  struct bound_case {
    std::int64_t index, count, max, bound;
  };
  // The rows fit 2 * (index + 1) * max / count, raised to at least 2 and then cut to max. Case 24
  // of 100 under 10 gives 2 * 25 * 10 / 100 = 5, and case 499 of 1000 already has the full length.
  // Under a longest length of 1 the floor of 2 gives way, and a count of 0 yields max without a
  // division.
  const bound_case cases[] = {
      {0, 1000, 1000, 2},
      {1, 1000, 1000, 4},
      {249, 1000, 1000, 500},
      {499, 1000, 1000, 1000},
      {900, 1000, 1000, 1000},
      {0, 100, 10, 2},
      {24, 100, 10, 5},
      {3, 10, 1, 1},
      {0, 1, 7, 7},
      {0, 0, 7, 7},
  };
  for (const bound_case& c : cases) {
    EXPECT_EQ(STM::detail::grown_bound(c.index, c.count, c.max), c.bound)
        << c.index << " of " << c.count << " under " << c.max;
  }
}

TEST(TestSettings, CasesStayUnderTheBoundOfTheirNumberAndReachTheLongest) {
  // A value set in the surrounding environment would take the place of the declared 50.
  scoped_env no_env("STM_MAX_CMDS", nullptr);
  const std::int64_t count = 400;
  const std::vector<std::size_t> lengths =
      lengths_of_run(STM::sequential_test<declared_50>(count, "door"));
  // One entry for each case is what lets the index below stand for the case number.
  ASSERT_EQ(lengths.size(), static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // With 400 cases under 50, case 0 may have 2 commands, case 99 may have 25, and from case 199
    // on the bound is 50.
    EXPECT_LE(lengths[i], static_cast<std::size_t>(
                              STM::detail::grown_bound(static_cast<std::int64_t>(i), count, 50)))
        << "case " << i;
  }
  EXPECT_GT(longest(lengths), 40u);
  EXPECT_LE(longest(lengths), 50u);
  // Without growth the first cases are as long as the later ones.
  STM::sequential_options flat;
  flat.grow_lengths = false;
  const std::vector<std::size_t> flat_lengths =
      lengths_of_run(STM::sequential_test<declared_50>(count, "door", flat));
  // With growth the 20th case would be bound to 2 * 20 * 50 / 400 = 5 commands, so a length over
  // 10 among the first twenty shows that the bound is off.
  EXPECT_GT(longest(std::vector<std::size_t>(flat_lengths.begin(), flat_lengths.begin() + 20)),
            10u);
}

TEST(TestSettings, TheLongestSequenceIsChosenByOptionThenEnvironmentThenDeclaration) {
  STM::sequential_options five;
  five.max_cmds = 5;
  {
    scoped_env env("STM_MAX_CMDS", "7");
    // The door declares 50, so a longest case of exactly 7 shows both that the environment wins
    // over the declaration and that the bound is reached.
    EXPECT_EQ(longest(lengths_of_run(STM::sequential_test<declared_50>(300, "door"))), 7u);
    EXPECT_EQ(longest(lengths_of_run(STM::sequential_test<declared_50>(300, "door", five))), 5u);
  }
  {
    scoped_env env("STM_MAX_CMDS", nullptr);
    const std::size_t declared =
        longest(lengths_of_run(STM::sequential_test<declared_50>(300, "door")));
    // Over 40 rules out the 7 and the 5 used above; at most 50 shows the declaration at work.
    EXPECT_GT(declared, 40u);
    EXPECT_LE(declared, 50u);
    const std::size_t by_default =
        longest(lengths_of_run(STM::sequential_test<undeclared>(300, "door")));
    // More than 50 commands shows that the declaration for the other door does not leak into this
    // one.
    EXPECT_GT(by_default, 50u);
    EXPECT_LE(by_default, static_cast<std::size_t>(STM::default_max_cmds));
  }
  {
    // 0 is no bound: the unbounded draw reaches past the default.
    scoped_env env("STM_MAX_CMDS", "0");
    EXPECT_GT(longest(lengths_of_run(STM::sequential_test<undeclared>(300, "door"), 1)),
              static_cast<std::size_t>(STM::default_max_cmds));
  }
  // A negative number, a word and a number with trailing letters are each refused. The throw comes
  // from building the test, before any case is drawn.
  for (const char* bad : {"-1", "many", "12x"}) {
    scoped_env env("STM_MAX_CMDS", bad);
    EXPECT_THROW(STM::sequential_test<declared_50>(10, "door"), Exn::Invalid_argument) << bad;
  }
  STM::sequential_options negative;
  negative.max_cmds = -1;
  EXPECT_THROW(STM::sequential_test<declared_50>(10, "door", negative), Exn::Invalid_argument);
}

TEST(TestSettings, CommandsAreDrawnAgainUntilTheirPreconditionHolds) {
  scoped_env no_env("STM_MAX_CMDS", nullptr);
  const QCheck::Test::t redrawn = STM::sequential_test<declared_50>(300, "door");
  STM::sequential_options once;
  // Without redraws the first draw is kept even when its precondition fails, and the test then
  // discards the sequence.
  once.redraws = 0;
  const QCheck::Test::t drawn_once = STM::sequential_test<declared_50>(300, "door", once);
  // Both runs start from equal generator states, so they differ in the redraw setting alone.
  QCheck::Random_state a = QCheck::Random_state::make(5);
  QCheck::Random_state b = QCheck::Random_state::make(5);
  const QCheck::Test::result valid = QCheck::Test::check(redrawn, a);
  const QCheck::Test::result some_invalid = QCheck::Test::check(drawn_once, b);
  EXPECT_EQ(valid.outcome, QCheck::Test::state::success);
  EXPECT_EQ(valid.discarded, 0);
  EXPECT_GT(some_invalid.discarded, 0);
}

/// An access to a model of digits where only `Allowed` digits may follow,
/// and a 9 closes everything: no command is valid after it.
struct digit_access {
  using cmd = int;
  using state = bool;  // closed
  // A modulus of 2 allows the even digits, a modulus of 1 allows every digit.
  int allowed_mod;
  bool precond(const int& c, const bool& closed) const { return !closed && c % allowed_mod == 0; }
  bool after(const int& c, const bool& closed) const { return closed || c == 9; }
  void step_or_keep(const int& c, bool& closed) const { closed = after(c, closed); }
};

TEST(TestSettings, RedrawnSequencesAreValidAndEndWhenNoDrawIsValid) {
  std::int64_t draws = 0;
  // Counting the calls lets the test below check how many draws were spent, not just what was
  // kept.
  const auto draw = [&draws](const bool&, QCheck::Random_state& st) {
    ++draws;
    return static_cast<int>(st.below(10));
  };
  QCheck::Random_state st = QCheck::Random_state::make(1);
  // Even digits only, and no 9 among them: every command found in time.
  const digit_access even{2};
  // Half of the digits are even, so a hundred refused draws in a row for one command are
  // practically out of the question and the full 200 are found.
  const std::vector<int> evens =
      STM::Internal::walk::draw_valid_sequence(even, draw, false, 200, false, 100, st);
  ASSERT_EQ(evens.size(), 200u);
  EXPECT_TRUE(std::all_of(evens.begin(), evens.end(), [](int c) { return c % 2 == 0; }));
  EXPECT_TRUE(STM::Internal::walk::preconds_hold(even, false, evens));
  // Any digit, but a 9 closes: the sequence ends after the first 9, once
  // the bound of draws found nothing valid.
  const digit_access any{1};
  bool ended = false;
  // Each digit is a 9 one time in ten, so a sequence of 500 without one is very rare; another
  // attempt covers that case.
  for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
    draws = 0;
    const std::vector<int> l =
        STM::Internal::walk::draw_valid_sequence(any, draw, false, 500, false, 37, st);
    if (l.size() == 500) continue;
    ended = true;
    EXPECT_EQ(l.back(), 9);
    EXPECT_EQ(std::count(l.begin(), l.end(), 9), 1);
    // Before the 9 each draw is valid and kept at once; after it all 37 draws are refused. If the
    // 9 came fifth, that would be 5 + 37 = 42 draws.
    EXPECT_EQ(draws, static_cast<std::int64_t>(l.size()) + 37);
  }
  EXPECT_TRUE(ended);
}

/// The counter-examples of a test over seeds 0 .. 9.
std::vector<std::string> reports(const QCheck::Test::t& test) {
  std::vector<std::string> out;
  for (std::int64_t seed = 0; seed < 10; ++seed) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    // A seed that finds no failure still adds an empty text, so position i belongs to seed i and
    // two lists can be compared whole.
    out.push_back(r.instances.empty() ? "" : r.instances.front().text);
  }
  return out;
}

using fault = Shrink_faults::counter<7, STM::shrinking::unspecified>;
using declared_standard = Shrink_faults::counter<7, STM::shrinking::standard>;

TEST(TestSettings, TheShrinkerIsChosenByOptionThenEnvironmentThenDeclaration) {
  scoped_env no_env("STM_SHRINK", nullptr);
  STM::sequential_options standard, thorough;
  standard.shrink.mode = STM::shrinking::standard;
  thorough.shrink.mode = STM::shrinking::thorough;
  // The shrinker chosen is seen through its results: these two lists serve as the reference for
  // each way of choosing below.
  const std::vector<std::string> by_standard =
      reports(STM::sequential_test<fault>(1000, "t", standard));
  const std::vector<std::string> by_thorough =
      reports(STM::sequential_test<fault>(1000, "t", thorough));
  // The fixture's fault is one the two shrinkers leave differently.
  ASSERT_NE(by_standard, by_thorough);
  // Undeclared: thorough by default.
  EXPECT_EQ(reports(STM::sequential_test<fault>(1000, "t")), by_thorough);
  EXPECT_EQ(reports(STM::sequential_test<declared_standard>(1000, "t")), by_standard);
  {
    scoped_env env("STM_SHRINK", "standard");
    EXPECT_EQ(reports(STM::sequential_test<fault>(1000, "t")), by_standard);
    EXPECT_EQ(reports(STM::sequential_test<fault>(1000, "t", thorough)), by_thorough);
  }
  {
    scoped_env env("STM_SHRINK", "thorough");
    // Here the environment overrides the declared standard shrinker; the next line has the option
    // override the environment.
    EXPECT_EQ(reports(STM::sequential_test<declared_standard>(1000, "t")), by_thorough);
    EXPECT_EQ(reports(STM::sequential_test<fault>(1000, "t", standard)), by_standard);
  }
  {
    // An unknown name is an error when the test is built, for the sequential and the parallel test
    // alike, instead of a silent return to the default.
    scoped_env env("STM_SHRINK", "fast");
    EXPECT_THROW(STM::sequential_test<fault>(10, "t"), Exn::Invalid_argument);
    EXPECT_THROW(STM::parallel_test<fault>(10, "t"), Exn::Invalid_argument);
  }
}

}  // namespace test_settings_test
}  // namespace
