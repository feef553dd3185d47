// A small suite run through the console runner, for the runner's tests: a
// passing test, a failing test with a shrinker and a message, a test whose
// property raises, a test whose inputs are all discarded, and (only when
// selected) a failing test without printer and one with explicit examples.
// QCHECK_DEMO_ONLY, a list of test names separated by commas, selects the
// tests to run. The suite runs as `main` does, without token lines; with
// QCHECK_DEMO_OPTIONS set, as a user program does, through `run_tests_main`
// with its default options but the value as their `select`.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qcheck/runner.h"
#include "qcheck/test.h"
#include "qcheck/throw_hook.h"

namespace {

using QCheck::Test::t;
using ints = std::vector<std::int64_t>;

t passing() {
  return QCheck::Test::make(50, "passing",
                            QCheck::make(QCheck::Gen::int_bound(100), QCheck::Print::int_),
                            [](const std::int64_t& x) { return x <= 100; });
}

t failing() {
  auto arb = QCheck::make(QCheck::Gen::list(QCheck::Gen::int_bound(20)),
                          QCheck::Print::list<std::int64_t>(QCheck::Print::int_),
                          QCheck::Shrink::list<std::int64_t>(QCheck::Shrink::int_));
  return QCheck::Test::make(100, "sum below 10", arb, [](const ints& xs) {
    std::int64_t sum = 0;
    for (std::int64_t x : xs) sum += x;
    if (sum >= 10) QCheck2::Test::fail_reportf("the sum is " + std::to_string(sum));
    return true;
  });
}

t throwing() {
  auto arb = QCheck::make(QCheck::Gen::int_bound(1000), QCheck::Print::int_,
                          QCheck::Shrink::shrinker<std::int64_t>(QCheck::Shrink::int_));
  return QCheck::Test::make(100, "raises above 500", arb, [](const std::int64_t& x) {
    if (x > 500) throw Exn::Failure("too big: " + std::to_string(x));
    return true;
  });
}

t discarding() {
  return QCheck::Test::make(100, "all discarded", QCheck::make(QCheck::Gen::int_bound(1000)),
                            [](const std::int64_t& x) {
                              QCheck2::assume(x < 0);
                              return true;
                            });
}

t unprinted() {
  return QCheck::Test::make(10, "unprinted", QCheck::make(QCheck::Gen::int_bound(9)),
                            [](const std::int64_t&) { return false; });
}

// The failing list test with explicit examples, the second failing, and a
// regression test written for its counter-example.
t with_examples() {
  auto arb = QCheck::make(QCheck::Gen::list(QCheck::Gen::int_bound(20)),
                          QCheck::Print::list<std::int64_t>(QCheck::Print::int_),
                          QCheck::Shrink::list<std::int64_t>(QCheck::Shrink::int_));
  QCheck::edit_extras(arb).regression_test = [](const ints& xs, const std::string& name) {
    std::string list;
    for (std::int64_t x : xs) list += (list.empty() ? "" : ", ") + std::to_string(x);
    return "TEST(Demo, Regression) {  // " + name + "\n  EXPECT_LT(sum({" + list + "}), 10);\n}\n";
  };
  return QCheck::Test::make(100, "examples first", arb,
                            [](const ints& xs) {
                              std::int64_t sum = 0;
                              for (std::int64_t x : xs) sum += x;
                              if (sum >= 10)
                                QCheck2::Test::fail_reportf("the sum is " + std::to_string(sum));
                              return true;
                            },
                            {ints{1, 2}, ints{3, 40, 5}});
}

std::vector<t> selected() {
  const char* only = std::getenv("QCHECK_DEMO_ONLY");
  const std::string names = only != nullptr ? only : "passing,failing,throwing,discarding";
  std::vector<t> tests;
  std::size_t from = 0;
  while (from <= names.size()) {
    std::size_t comma = names.find(',', from);
    if (comma == std::string::npos) comma = names.size();
    const std::string name = names.substr(from, comma - from);
    if (name == "passing") tests.push_back(passing());
    if (name == "failing") tests.push_back(failing());
    if (name == "throwing") tests.push_back(throwing());
    if (name == "discarding") tests.push_back(discarding());
    if (name == "unprinted") tests.push_back(unprinted());
    if (name == "examples") tests.push_back(with_examples());
    from = comma + 1;
  }
  return tests;
}

}  // namespace

int main(int argc, char** argv) {
  QCheck::Throw_hook::install();
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    if (const char* select = std::getenv("QCHECK_DEMO_OPTIONS")) {
      QCheck_base_runner::run_options options;
      options.select = select;
      QCheck_base_runner::run_tests_main(selected(), argc, argv, options);
    }
    // Otherwise as `main` runs: its runner's output, without token lines.
    QCheck_base_runner::run_options as_main;
    as_main.replay_tokens = false;
    QCheck_base_runner::run_tests_main(selected(), argc, argv, as_main);
  });
}
