// One list judged as a case of the sequential test (`check_agrees`), and the
// regression test a failing sequential test writes with `cpp_cmd`.
#include "STM/agrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "STM/sequential.h"
#include "support/breakable_counter_spec.h"

namespace {

using Counter_test::faulty;
using add = faulty::add;
using get = faulty::get;
using outcome = STM::agreement_verdict::outcome;

/// The faulty counter written as C++ source, with a `get` that needs an add
/// before it and, while `get_throws` is set, throws.
struct written : faulty {
  // Tests set this just before a run and clear it right after. The whole process shares it, so a
  // flag left set would make `get` throw in later cases too.
  static inline bool get_throws = false;
  // A failing spec that has this function gets a regression test in its report. The text is one
  // element of a braced list: an add of 5 becomes `written::add{5}`.
  static std::string cpp_cmd(const cmd& c) {
    if (const add* a = std::get_if<add>(&c)) return "written::add{" + std::to_string(a->n) + "}";
    return "written::get{}";
  }
  // `n` is the model's value before the command, so an add of 0 does not make a following `get`
  // valid.
  static bool precond(const cmd& c, const state& n) {
    return !std::holds_alternative<get>(c) || n > 0;
  }
  // The throw comes before the counter is read, so there is no result for the postcondition to
  // judge. Adds go through unchanged.
  static STM::res run(const cmd& c, sut& s) {
    if (std::holds_alternative<get>(c) && get_throws) throw std::runtime_error("get broke");
    return faulty::run(c, s);
  }
};

// With a fixed seed, the same test gives the same cases and the same shrunk failure on each call;
// the comparison of `fails` and `again` below depends on it.
QCheck::Test::result run_test(const QCheck::Test::t& test, std::int64_t seed = 3) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st);
}

TEST(CheckAgrees, EachOutcomeWithTheSequentialTestsText) {
  struct row {
    const char* what;
    std::vector<written::cmd> cmds;
    outcome expected;
    std::string message;
  };
  // In the third list, 5 and 1 take the model to 6 but leave the system at 7, and the `get` at
  // call 3 is the first to show it. In the second list the total stops at 4, where both still
  // agree.
  const row rows[] = {
      {"empty", {}, outcome::agrees, ""},
      {"below the fault", {add{2}, get{}, add{2}, get{}}, outcome::agrees, ""},
      {"past the fault",
       {add{5}, add{1}, get{}, add{3}},
       outcome::fails,
       "postcondition failed at call 3 of 4\n"
       "\n"
       "      1  add 5 sut  -> ()\n"
       "      2  add 1 sut  -> ()\n"
       "   => 3  get sut    -> 7\n"
       "\n"
       "model state before call 3: 6\n"
       "call 4 was not run\n"},
      {"a get first",
       {add{0}, get{}},
       outcome::discarded,
       "the precondition of command 2 of 2 (get sut) does not hold: the list is not a case the "
       "sequential test runs"},
      {"a get that throws",
       {add{4}, get{}},
       outcome::raised,
       "exception Std_exception(\"get broke\")"},
  };
  for (const row& r : rows) {
    // Only the `raised` row makes `get` throw. The flag is cleared before the checks, so the next
    // row starts from a working `get`.
    written::get_throws = r.expected == outcome::raised;
    const STM::agreement_verdict v = STM::check_agrees<written>(r.cmds);
    written::get_throws = false;
    EXPECT_EQ(v.result, r.expected) << r.what;
    // A verdict converts to true for `agrees` alone: a discarded list counts as false, just as a
    // failed or raised one does.
    EXPECT_EQ(static_cast<bool>(v), r.expected == outcome::agrees) << r.what;
    EXPECT_EQ(v.message, r.message) << r.what;
  }
}

TEST(RegressionSource, AFailureCarriesACaseThatRerunsTheShrunkList) {
  const QCheck::Test::result r = run_test(STM::sequential_test<written>(1000, "counter tests"));
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  const QCheck::Test::counter_example& c = r.instances.at(0);
  ASSERT_TRUE(c.regression_test.has_value());
  const std::string& source = *c.regression_test;
  EXPECT_TRUE(
      std::regex_search(source, std::regex("^// The shrunk failure of \"counter tests\"\n"
                                           "// \\(#include \"gtest_integration/agrees.h\"\\)\\.\n"
                                           "TEST\\(CounterTests, Regression[0-9a-f]{8}\\) \\{\n"
                                           "  Gtest_integration::expect_agrees<written>\\(\\{\n")))
      << source;
  // One line per command of the shrunk list, as the printer shows it.
  const auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
  // The four lines matched above and the two closing ones checked below make six, the 5 + 1 here;
  // the newlines in `c.text` account for the commands.
  EXPECT_EQ(lines(source), 5 + lines(c.text) + 1) << source << c.text;
  EXPECT_NE(source.find("      written::get{},\n  });\n}\n"), std::string::npos) << source;
}

TEST(RegressionSource, SuiteNamesFromTestNames) {
  struct row {
    const char* test_name;
    const char* suite;
  };
  // Each run of ASCII letters and digits becomes a capitalised word and the rest is dropped, so
  // the two bytes of the accented letter split `k` from `y`. A name that would start with a digit
  // gets `Stm` in front, and one with no word left is just `Stm`.
  const row rows[] = {
      {"counter tests", "CounterTests"},         {"Path STM tests", "PathSTMTests"},
      {"2 threads: a race", "Stm2ThreadsARace"}, {"  ", "Stm"},
      {"k\xc3\xa9y store", "KYStore"},
  };
  for (const row& r : rows) {
    const QCheck::Test::result res = run_test(STM::sequential_test<written>(1000, r.test_name));
    ASSERT_EQ(res.outcome, QCheck::Test::state::failed) << r.test_name;
    const std::string& source = res.instances.at(0).regression_test.value();
    EXPECT_NE(source.find("\nTEST(" + std::string(r.suite) + ", Regression"), std::string::npos)
        << source;
  }
}

// The case's name, after "TEST(Suite, ".
std::string case_name(const std::string& source) {
  const std::size_t from = source.find(", Regression") + 2;
  return source.substr(from, source.find(')', from) - from);
}

TEST(RegressionSource, TwoFailuresOfOneTestGetTwoNames) {
  // Pasted into one file, two cases of one suite must not share a name; a
  // failure found again prints the same one.
  written::get_throws = true;
  const QCheck::Test::result raised = run_test(STM::sequential_test<written>(1000, "counter"));
  written::get_throws = false;
  const QCheck::Test::result fails = run_test(STM::sequential_test<written>(1000, "counter"));
  const QCheck::Test::result again = run_test(STM::sequential_test<written>(1000, "counter"));
  ASSERT_EQ(raised.outcome, QCheck::Test::state::errored);
  ASSERT_EQ(fails.outcome, QCheck::Test::state::failed);
  const std::string& first = raised.instances.at(0).regression_test.value();
  const std::string& second = fails.instances.at(0).regression_test.value();
  // Equal shrunk lists could rightly share a name, so the lists must differ for the next check to
  // mean anything.
  ASSERT_NE(raised.instances[0].text, fails.instances[0].text);
  EXPECT_NE(case_name(first), case_name(second)) << first << second;
  EXPECT_EQ(again.instances.at(0).regression_test.value(), second);
}

TEST(RegressionSource, NoneWithoutCppCmd) {
  const QCheck::Test::result r = run_test(STM::sequential_test<faulty>(1000, "counter"));
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  EXPECT_FALSE(r.instances.at(0).regression_test.has_value());
}

}  // namespace
