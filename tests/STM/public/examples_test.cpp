// Explicit examples of the sequential test: run before the random cases and
// outside their count, shrunk when they fail, refused when they belong to
// another specification or break a precondition.
#include "STM/examples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "STM/sequential.h"
#include "exn/exn.h"
#include "support/breakable_counter_spec.h"
#include "support/caught.h"

namespace {
namespace examples_test {

using Counter_test::correct;
using Counter_test::faulty;
using add = faulty::add;
using get = faulty::get;

QCheck::Test::result run_test(const QCheck::Test::t& test, std::int64_t seed = 5) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st);
}

/// The faulty counter with a `get` allowed only once something was added.
struct guarded : faulty {
  static bool precond(const cmd& c, const state& n) {
    return !std::holds_alternative<get>(c) || n > 0;
  }
};

TEST(SequentialExamples, AFailingExampleIsFoundBeforeAnyDrawAndShrunk) {
  STM::sequential_options opts;
  // The first passes (it stays below the fault at 5); the second fails.
  opts.examples = STM::examples_of<faulty>(
      {{add{1}, get{}}, {add{2}, add{4}, get{}, add{9}, add{9}, get{}}, {add{7}, get{}}});
  const QCheck::Test::result r = run_test(STM::sequential_test<faulty>(100, "counter", opts));
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(r.generated, 0);
  EXPECT_EQ(r.examples, 2);
  const QCheck::Test::counter_example& c = r.instances.at(0);
  EXPECT_EQ(c.example, 2);
  EXPECT_GT(c.shrink_steps, 0);
  // Shrunk as any case: the fewest calls that still pass the fault.
  EXPECT_LE(std::count(c.text.begin(), c.text.end(), '\n'), 3) << c.text;
  ASSERT_EQ(c.messages.size(), 1U);
  EXPECT_NE(c.messages[0].find("postcondition failed at call"), std::string::npos);
}

TEST(SequentialExamples, PassingExamplesLeaveTheRandomCasesAsTheyWere) {
  STM::sequential_options opts;
  opts.examples = STM::examples_of<correct>({{correct::add{3}, correct::get{}}, {}});
  const QCheck::Test::result plain = run_test(STM::sequential_test<correct>(50, "counter"));
  const QCheck::Test::result with = run_test(STM::sequential_test<correct>(50, "counter", opts));
  EXPECT_EQ(with.outcome, QCheck::Test::state::success);
  EXPECT_EQ(with.examples, 2);
  EXPECT_EQ(with.passed, 50);
  EXPECT_EQ(with.generated, plain.generated);
  EXPECT_EQ(with.discarded, plain.discarded);
}

TEST(SequentialExamples, ExamplesThatCannotRunAreRefusedWhenTheTestIsMade) {
  struct refused {
    const char* what;
    STM::examples given;
    std::string message;
  };
  const refused cases[] = {
      {"another specification", STM::examples_of<correct>({{correct::get{}}}),
       "sequential_test: the examples are commands of another specification"},
      {"a precondition", STM::examples_of<guarded>({{add{1}, get{}}, {add{0}, get{}, add{1}}}),
       "sequential_test: the precondition of command 2 of 3 (get sut) in example 2 does not "
       "hold"},
  };
  for (const refused& c : cases) {
    STM::sequential_options opts;
    opts.examples = c.given;
    const Exn::value e =
        Support::caught([&] { (void)STM::sequential_test<guarded>(10, "guarded", opts); });
    ASSERT_TRUE(e.is<Exn::Invalid_argument>()) << c.what << ": " << Exn::to_string(e);
    EXPECT_EQ(e.as<Exn::Invalid_argument>()->message(), c.message) << c.what;
  }
}

}  // namespace examples_test
}  // namespace
