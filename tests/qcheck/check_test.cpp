// The check and shrink loops: counts, the first-failure stop, messages,
// discards, errors, the too-few-passed warning, events and the long factor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qcheck/parse_int.h"
#include "qcheck/settings.h"
#include "qcheck/test.h"

namespace {

using namespace QCheck;
namespace QT = QCheck::Test;
using ::testing::HasSubstr;
using ints = std::vector<std::int64_t>;

// A generator of 0, 1, 2, ... (ignores the state), so that runs are exact.
Gen::gen<std::int64_t> counter_gen() {
  // The counter is on the heap and shared by copies of the lambda, so they continue one sequence.
  // Running the same test twice therefore goes on where the first run stopped, while a new
  // counter_gen() starts again at 0.
  auto next = std::make_shared<std::int64_t>(0);
  return [next](Random_state&) { return (*next)++; };
}

// Passing false leaves the arbitrary without a shrinker, so a failing input is reported as it was
// generated.
arbitrary<std::int64_t> counting_arb(bool shrinks = true) {
  return make(counter_gen(), Print::string_of<std::int64_t>(Print::int_),
              shrinks ? std::optional<Shrink::shrinker<std::int64_t>>(Shrink::int_) : std::nullopt);
}

// The fixed seed makes runs repeatable for generators that do use the state; the counter does not.
QT::result run(const QT::t& test, bool long_mode = false, QT::listener* events = nullptr) {
  Random_state st = Random_state::make(0);
  return QT::check(test, st, long_mode, events);
}

TEST(CheckLoop, PassingTestRunsExactlyCount) {
  // Counted apart from the result's own figures, to show that the property is called once per
  // generated input.
  int calls = 0;
  const auto t = QT::make(25, "all pass", counting_arb(), [&](const std::int64_t&) {
    ++calls;
    return true;
  });
  const QT::result r = run(t);
  EXPECT_EQ(r.outcome, QT::state::success);
  EXPECT_EQ(r.count, 25);
  EXPECT_EQ(r.generated, 25);
  EXPECT_EQ(r.passed, 25);
  EXPECT_EQ(calls, 25);
  EXPECT_TRUE(r.instances.empty());
  EXPECT_TRUE(r.warnings.empty());
}

TEST(CheckLoop, StopsAtFirstFailureAndShrinksWithTheSmallestMessage) {
  std::vector<std::int64_t> shrink_tries;
  bool shrinking = false;
  const auto t = QT::make(100, "below 37", counting_arb(), [&](const std::int64_t& x) {
    // The flag is tested before it is set, so the failing call on 37 itself is not recorded, only
    // the calls that follow it.
    if (shrinking) shrink_tries.push_back(x);
    if (x >= 37) {
      shrinking = true;
      QCheck2::Test::fail_reportf("x = " + std::to_string(x));
    }
    return true;
  });
  const QT::result r = run(t);
  ASSERT_EQ(r.outcome, QT::state::failed);
  EXPECT_EQ(r.generated, 38);  // 0..37, the first failure ends the loop
  EXPECT_EQ(r.passed, 37);
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(r.instances.size(), 1u);
  EXPECT_EQ(r.instances[0].text, "37");
  // 37 has no failing candidate (0, 19, 28, 33, 35, 36 all pass): no step.
  EXPECT_EQ(r.instances[0].shrink_steps, 0);
  // The gap below 37 is halved each time: 37, 18, 9, 4, 2, 1 give the candidates 0, 19, 28, 33, 35
  // and 36. All are below 37, so each one passes and is tried exactly once.
  EXPECT_EQ(shrink_tries, (ints{0, 19, 28, 33, 35, 36}));
  EXPECT_EQ(r.instances[0].messages, (std::vector<std::string>{"x = 37"}));
}

TEST(CheckLoop, ShrinkKeepsFirstFailingCandidateAndCountsSteps) {
  // Fails for lists whose sum is at least 10; the message names the sum.
  auto arb = make(Gen::pure(ints{4, 9, 3}), Print::list<std::int64_t>(Print::int_),
                  Shrink::list<std::int64_t>(Shrink::int_));
  // Records every call to the property, the first one on [4; 9; 3] included, so its last entry is
  // the final candidate that shrinking tried.
  std::vector<ints> tried;
  const auto t = QT::make(10, "sum", arb, [&](const ints& xs) {
    tried.push_back(xs);
    std::int64_t s = 0;
    for (auto x : xs) s += x;
    if (s >= 10) QCheck2::Test::fail_reportf("sum " + std::to_string(s));
    return true;
  });
  struct log : QT::listener {
    std::vector<std::string> steps;
    std::int64_t last_attempts = 0;
    void on_progress(const QT::progress& p) override {
      // Overwritten at each shrinking event, so after the run it holds the number reported with
      // the last one.
      if (p.at == QT::stage::shrinking) last_attempts = p.shrink_attempts;
    }
    void on_shrink_step(std::int64_t step, const QT::lazy_text& input) override {
      // The input is passed as a callable and becomes text only when called, so it is turned into
      // a string here, while the step is being reported.
      steps.push_back(std::to_string(step) + ":" + input());
    }
  } events;
  const QT::result r = run(t, false, &events);
  ASSERT_EQ(r.outcome, QT::state::failed);
  // [4;9;3]: spine [4], [4;9] fails (sum 13) -> step 1.
  // [4;9]: spine [], [4], [9] pass; elems [0;9] pass, [2;9] fails -> step 2.
  // [2;9]: ... [1;9] fails -> step 3; [1;9]: [0;9] passes, then [1;0],[1;5],[1;7],[1;8] pass.
  EXPECT_EQ(events.steps, (std::vector<std::string>{"1:[4; 9]", "2:[2; 9]", "3:[1; 9]"}));
  EXPECT_EQ(r.instances[0].text, "[1; 9]");
  EXPECT_EQ(r.instances[0].shrink_steps, 3);
  // The message belongs to the final input, 1 + 9 = 10. Those of the larger failing inputs, with
  // sums 16, 13 and 11, are not kept.
  EXPECT_EQ(r.instances[0].messages, (std::vector<std::string>{"sum 10"}));
  EXPECT_EQ(tried.back(), (ints{1, 8}));
  // The attempt number starts again after a successful step: these eight are the candidates of [1;
  // 9] alone, not of the whole shrink.
  EXPECT_EQ(events.last_attempts, 8);  // [], [1], [9], [0;9], [1;0], [1;5], [1;7], [1;8]
}

// The counter gives 0, 1 and 2, which pass, and then 3. Returning false fails the test just as
// fail_reportf does, but leaves no message to report.
TEST(CheckLoop, FalseResultFailsWithoutMessage) {
  const auto t =
      QT::make(10, "never", counting_arb(false), [](const std::int64_t& x) { return x < 3; });
  const QT::result r = run(t);
  ASSERT_EQ(r.outcome, QT::state::failed);
  EXPECT_EQ(r.instances[0].text, "3");
  EXPECT_TRUE(r.instances[0].messages.empty());
  EXPECT_EQ(r.instances[0].shrink_steps, 0);  // no shrinker
}

TEST(CheckLoop, ErrorsAreShrunkAmongErrorsOnly) {
  // From 50: candidates 0 (passes), 25 (fails by returning false: not an
  // error, skipped), 38 (raises) -> step; the smallest raising input is 30.
  const auto t =
      QT::make(100, "raises",
               make(Gen::pure<std::int64_t>(50), Print::string_of<std::int64_t>(Print::int_),
                    Shrink::shrinker<std::int64_t>(Shrink::int_)),
               [](const std::int64_t& x) {
                 // Three bands: 30 and above raises, 20 to 29 returns false, and below 20 passes.
                 // The middle band is what tells a candidate that raises from one that merely
                 // fails.
                 if (x >= 30) throw Exn::Failure("at " + std::to_string(x));
                 return x < 20;
               });
  const QT::result r = run(t);
  ASSERT_EQ(r.outcome, QT::state::errored);
  EXPECT_EQ(r.errored, 1);
  EXPECT_EQ(r.failed, 0);
  // After 38, the candidates 0, 19 and 29 do not raise but 34 does; then 0, 17 and 26 do not but
  // 30 does. From 30 the candidates 0, 15, 23, 27 and 29 do not raise, so shrinking ends.
  EXPECT_EQ(r.instances[0].text, "30");
  ASSERT_TRUE(r.exception.has_value());
  EXPECT_EQ(Exn::to_string(*r.exception), "Failure(\"at 30\")");
  EXPECT_EQ(r.backtrace, "");  // not recording
}

TEST(CheckLoop, DiscardsAreCountedAndBoundedByMaxGen) {
  const auto t = QT::make(100, "evens only", counting_arb(), [](const std::int64_t& x) {
    // A false condition leaves the property at once, and the input counts as discarded, neither
    // passed nor failed.
    QCheck2::assume(x % 2 == 0);
    return true;
  });
  const QT::result r = run(t);
  EXPECT_EQ(r.outcome, QT::state::success);
  EXPECT_EQ(r.passed, 100);
  // The hundredth even number is 198. Inputs 0 to 198 are 199 in all, 99 of them odd, and the loop
  // ends as soon as 100 have passed.
  EXPECT_EQ(r.discarded, 99);
  EXPECT_EQ(r.generated, 199);
  EXPECT_TRUE(r.warnings.empty());

  const auto rare = QT::make(100, "rare", counting_arb(), [](const std::int64_t& x) {
    QCheck2::assume(x % 100 == 0);
    return true;
  });
  const QT::result few = run(rare);
  EXPECT_EQ(few.outcome, QT::state::success);
  EXPECT_EQ(few.generated, 300);  // count + 200
  // Of the inputs 0 to 299 only 0, 100 and 200 meet the precondition. The outcome is still
  // success; the shortfall, 3 of 100, shows up only as a warning.
  EXPECT_EQ(few.passed, 3);
  ASSERT_EQ(few.warnings.size(), 1u);
  EXPECT_EQ(few.warnings[0],
            "WARNING: only 3.0% tests (of 100) passed precondition for \"rare\"\n\n"
            "NOTE: it is likely that the precondition is too strong, or that the generator is "
            "buggy.\n");
}

TEST(CheckLoop, WarningThresholdIsFivePercent) {
  // 5 of 100 pass: no warning; 4 of 80 (5%) pass: none either; 3 of 61: warning.
  struct row {
    std::int64_t count, every;
    bool warns;
  };
  // Each run may generate count + 200 inputs. With 100 and 60, inputs 0 to 299 hold five
  // multiples; with 80 and 70, 0 to 279 hold four; with 61 and 90, 0 to 260 hold three, about
  // 4.9%. Exactly 5% is thus still enough to avoid the warning.
  for (const row& c : {row{100, 60, false}, row{80, 70, false}, row{61, 90, true}}) {
    const auto t = QT::make(c.count, "t", counting_arb(), [&](const std::int64_t& x) {
      QCheck2::assume(x % c.every == 0);
      return true;
    });
    const QT::result r = run(t);
    EXPECT_EQ(r.warnings.size(), c.warns ? 1u : 0u) << c.count << " passed " << r.passed;
  }
}

TEST(CheckLoop, DiscardedCandidatesDoNotShrink) {
  const auto t =
      QT::make(10, "t",
               make(Gen::pure<std::int64_t>(8), Print::string_of<std::int64_t>(Print::int_),
                    Shrink::shrinker<std::int64_t>(Shrink::int_)),
               [](const std::int64_t& x) {
                 // A discarded candidate is treated as one that does not fail: the loop neither
                 // moves to it nor stops there, but goes on to the next candidate.
                 QCheck2::assume(x != 0 && x != 4);
                 return x < 5;
               });
  const QT::result r = run(t);
  ASSERT_EQ(r.outcome, QT::state::failed);
  // 8: 0 and 4 discarded, 6 fails (step 1); 6: 0 discarded, 3 passes, 5 fails
  // (step 2); 5: 0 discarded, 3 passes, 4 discarded: done.
  EXPECT_EQ(r.instances[0].text, "5");
  EXPECT_EQ(r.instances[0].shrink_steps, 2);
}

TEST(CheckLoop, GeneratorErrorMakesTheTestErrored) {
  const auto t = QT::make(
      10, "t",
      make(Gen::gen<std::int64_t>([](Random_state&) -> std::int64_t { throw Exn::Not_found(); })),
      [](const std::int64_t&) { return true; });
  const QT::result r = run(t);
  EXPECT_EQ(r.outcome, QT::state::errored);
  // There is no value to print when the generator raises, yet an instance is still recorded, with
  // this fixed text in place of the input.
  EXPECT_EQ(r.instances[0].text, "<input could not be generated>");
  EXPECT_EQ(Exn::to_string(*r.exception), "Not_found");
}

// A test over 0, 1, 2, ... whose statistics hook `h` raises on the input 3.
enum class hook { collect, stat, parts };
// The extras reference points into arb, so the hook has to be installed before arb is handed to
// make. The property accepts every input, which leaves the hook as the only source of an error.
QT::t raising_hook_test(hook h) {
  arbitrary<std::int64_t> arb = counting_arb();
  arbitrary_extras<std::int64_t>& extras = edit_extras(arb);
  auto raise_on_3 = [](std::int64_t x) {
    if (x == 3) throw Exn::Failure("show_cmd");
  };
  if (h == hook::collect) {
    // The hooks outlive this function, so they capture raise_on_3 by copy; a reference to the
    // local would dangle when the test runs.
    extras.collect = [=](const std::int64_t& x) {
      raise_on_3(x);
      return std::string("c");
    };
  } else if (h == hook::stat) {
    extras.stats.emplace_back("s", [=](const std::int64_t& x) {
      raise_on_3(x);
      return x;
    });
  } else {
    extras.parts = [=](const std::int64_t& x) {
      raise_on_3(x);
      return std::vector<std::string>{"p"};
    };
  }
  return QT::make(10, "t", arb, [](const std::int64_t&) { return true; });
}

TEST(CheckLoop, RaisingStatisticErrsTheTestOnItsInput) {
  // With statistics on, the test errs on the input (unshrunk) instead of the
  // exception escaping the check; off, the hooks are not called.
  for (const hook h : {hook::collect, hook::stat, hook::parts}) {
    SCOPED_TRACE(static_cast<int>(h));
    Random_state st = Random_state::make(0);
    // The last argument turns statistics on. A new test is built for each run, so its counter
    // starts at 0 and reaches 3 on the fourth input.
    const QT::result r = QT::check(raising_hook_test(h), st, false, nullptr, true);
    EXPECT_EQ(r.outcome, QT::state::errored);
    EXPECT_EQ(r.generated, 4);
    // Input 3 is counted as errored and not as passed, although the property accepts it; only 0, 1
    // and 2 pass.
    EXPECT_EQ(r.passed, 3);
    EXPECT_EQ(r.errored, 1);
    ASSERT_EQ(r.instances.size(), 1u);
    EXPECT_EQ(r.instances[0].text, "3");
    // A shrinker is present in this arbitrary, so zero steps shows that an error raised by a hook
    // is not shrunk.
    EXPECT_EQ(r.instances[0].shrink_steps, 0);
    ASSERT_TRUE(r.exception.has_value());
    EXPECT_EQ(Exn::to_string(*r.exception), "Failure(\"show_cmd\")");

    Random_state again = Random_state::make(0);
    // The same hook is installed but statistics are off, so input 3 goes by like the rest and all
    // ten pass.
    const QT::result off = QT::check(raising_hook_test(h), again, false, nullptr, false);
    EXPECT_EQ(off.outcome, QT::state::success);
    EXPECT_EQ(off.passed, 10);
  }
}

TEST(CheckLoop, NoPrinterText) {
  const auto t =
      QT::make(10, "t", make(Gen::int_bound(3)), [](const std::int64_t&) { return false; });
  // The arbitrary is made from a generator alone, so the report falls back to this text.
  EXPECT_EQ(run(t).instances[0].text, "<no printer provided>");
}

TEST(CheckLoop, EventsFollowTheLoop) {
  struct log : QT::listener {
    std::vector<QT::stage> stages;
    void on_progress(const QT::progress& p) override { stages.push_back(p.at); }
    void on_shrink_step(std::int64_t, const QT::lazy_text&) override {}
  } events;
  const auto t = QT::make(2, "t", counting_arb(), [](const std::int64_t&) { return true; });
  run(t, false, &events);
  using S = QT::stage;
  // Each input gives one generating event followed by one testing event. Both inputs pass, so no
  // shrinking stage appears.
  EXPECT_EQ(events.stages, (std::vector<S>{S::generating, S::testing, S::generating, S::testing}));
}

TEST(CheckLoop, SameSeedSameResult) {
  const auto t = QT::make(200, "t",
                          make(Gen::list(Gen::int_()), Print::list<std::int64_t>(Print::int_),
                               Shrink::list<std::int64_t>(Shrink::int_)),
                          [](const ints& xs) { return xs.size() < 30; });
  // Two separate states with one seed: the runs must not share a state, since drawing from it
  // changes what the next draw gives.
  Random_state a = Random_state::make(77), b = Random_state::make(77);
  const QT::result ra = QT::check(t, a), rb = QT::check(t, b);
  // Requires a real failure first, so that the lines below compare shrunk counterexamples and do
  // not index an empty list of instances.
  ASSERT_EQ(ra.outcome, QT::state::failed);
  EXPECT_EQ(ra.instances[0].text, rb.instances[0].text);
  EXPECT_EQ(ra.generated, rb.generated);
}

class LongFactor : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a value left behind would reach later tests.
  // TearDown also runs when an assertion ends the test early.
  void TearDown() override { unsetenv("QCHECK_LONG_FACTOR"); }
};

TEST_F(LongFactor, ReadWhenTheTestIsMade) {
  auto make_test = [] {
    return QT::make(10, "t", counting_arb(), [](const std::int64_t&) { return true; });
  };
  unsetenv("QCHECK_LONG_FACTOR");
  EXPECT_EQ(make_test().long_factor(), 1);
  setenv("QCHECK_LONG_FACTOR", "4", 1);
  const QT::t four = make_test();
  // Removed before the test runs: the 40 passes below (10 times 4) can only come from the factor
  // stored when the test was made.
  unsetenv("QCHECK_LONG_FACTOR");
  EXPECT_EQ(four.long_factor(), 4);
  EXPECT_EQ(run(four, true).passed, 40);
  // Without long mode the factor is ignored and the plain count of 10 applies.
  EXPECT_EQ(run(four, false).passed, 10);
  setenv("QCHECK_LONG_FACTOR", "0", 1);
  // Zero is an accepted factor: 10 times 0 leaves nothing to generate, so the run ends without
  // calling the property.
  EXPECT_EQ(run(make_test(), true).generated, 0);
}

TEST_F(LongFactor, BadValues) {
  struct row {
    const char* value;
    std::string text;
  };
  // The first four values cannot be read as an integer, the last of them because it is too large.
  // The value -3 is read correctly but refused for being negative, hence the different exception.
  for (const row& r :
       {row{"x", "Failure(\"int_of_string\")"}, row{"", "Failure(\"int_of_string\")"},
        row{"1.5", "Failure(\"int_of_string\")"},
        row{"99999999999999999999", "Failure(\"int_of_string\")"},
        row{"-3", "Invalid_argument(\"QCHECK_LONG_FACTOR must be >= 0 but value is -3\")"}}) {
    setenv("QCHECK_LONG_FACTOR", r.value, 1);
    try {
      QT::make(10, "t", counting_arb(), [](const std::int64_t&) { return true; });
      // Reached only when make accepted the bad value without throwing.
      ADD_FAILURE() << r.value;
    } catch (const Exn::exception& e) {
      EXPECT_EQ(Exn::standard_text(e), r.text);
    }
  }
}

// The accepted range is that of a 63-bit signed integer, from -2^62 to 2^62 - 1, narrower than the
// int64_t that carries it. An underscore may stand between digits but not lead, and a base prefix
// needs a digit after it.
TEST(ParseInt, NativeIntegerSyntax) {
  struct row {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const std::vector<row> rows = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+7", 7},
      {"1_000", 1000},
      {"0x1F", 31},
      {"0b101", 5},
      {"0o17", 15},
      {"4611686018427387903", (std::int64_t{1} << 62) - 1},
      {"-4611686018427387904", -(std::int64_t{1} << 62)},
      {"4611686018427387904", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
      {"_1", std::nullopt},
      {"0x", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const row& r : rows) EXPECT_EQ(QT::parse_int(r.text), r.value) << r.text;
}

// The whole text has to be a decimal number: surrounding spaces, a dangling exponent, hexadecimal,
// infinities and NaN, several of which strtod would take, give no value. A digit is needed on only
// one side of the point.
TEST(ParseDecimal, OnlyTheDecimalForms) {
  struct row {
    const char* text;
    std::optional<double> value;
  };
  const std::vector<row> rows = {
      {"0", 0.0},
      {"0.25", 0.25},
      {"-1", -1.0},
      {"+2", 2.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"1e+2", 100.0},
      {"-0", -0.0},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"e3", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1..2", std::nullopt},
      {"abc", std::nullopt},
      {"nan", std::nullopt},
      {"-nan", std::nullopt},
      {"inf", std::nullopt},
      {"infinity", std::nullopt},
      {"0x10", std::nullopt},
      {"-0x10", std::nullopt},
      {"0x1p-3", std::nullopt},
      {"1_000", std::nullopt},
  };
  for (const row& r : rows) EXPECT_EQ(QCheck::Settings::parse_decimal(r.text), r.value) << r.text;
}

// The outcome becomes an exception: none on success, Test_fail when the property returns false
// (here at input 2), and Test_error when it raises.
TEST(CheckExn, ThrowsForFailures) {
  const auto ok = QT::make(5, "ok", counting_arb(), [](const std::int64_t&) { return true; });
  EXPECT_NO_THROW(QT::check_exn(ok, 1));
  const auto bad = QT::make(5, "bad", counting_arb(), [](const std::int64_t& x) { return x < 2; });
  EXPECT_THROW(QT::check_exn(bad, 1), QT::Test_fail);
  const auto err = QT::make(5, "err", counting_arb(),
                            [](const std::int64_t&) -> bool { throw Exn::Not_found(); });
  EXPECT_THROW(QT::check_exn(err, 1), QT::Test_error);
}

}  // namespace
