// Explicit triples of the parallel test: run before the drawn ones, each
// `repeat` times, shrunk when they fail; refused when they belong to another
// specification or an interleaving breaks a precondition.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "STM/examples.h"
#include "STM/parallel.h"
#include "exn/exn.h"
#include "qcheck/test.h"
#include "shared_counter.h"
#include "support/caught.h"

namespace {
namespace examples_test {

using namespace Shared;

/// The correct counter with a `get` allowed only once something was added.
struct guarded_spec : atomic_spec {
  static bool precond(const cmd& c, const state& n) { return c.o != op::get || n > 0; }
};

QCheck::Test::result check(const QCheck::Test::t& test) {
  QCheck::Random_state st = QCheck::Random_state::make(2);
  return QCheck::Test::check(test, st);
}

class Parallel_examples : public ::testing::Test {
 protected:
  void SetUp() override { reset_hooks(); }
};

TEST_F(Parallel_examples, AFailingTripleIsFoundBeforeAnyDrawAndShrunk) {
  const cmd incr{op::incr}, bad_get{op::bad_get};
  STM::parallel_options opts;
  opts.repeat = 2;
  // wrong_spec draws no `get`, and its `bad_get` is always wrong: only the
  // examples can pass, the first does, and the second cannot.
  opts.examples = STM::triple_examples_of<wrong_spec>({
      {{incr}, {incr}, {incr}},
      {{incr, incr}, {incr, bad_get}, {incr}},
  });
  const QCheck::Test::result r = check(STM::parallel_test<wrong_spec>(20, "wrong", opts));
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  EXPECT_EQ(r.generated, 0);
  EXPECT_EQ(r.examples, 2);
  const QCheck::Test::counter_example& c = r.instances.at(0);
  EXPECT_EQ(c.example, 2);
  EXPECT_GT(c.shrink_steps, 0);
  // Shrunk to the one wrong read: a single command is left in the lists.
  EXPECT_EQ(c.text.find("incr"), std::string::npos) << c.text;
  EXPECT_NE(c.text.find("bad_get"), std::string::npos) << c.text;
  // Each of the two examples that ran made `repeat` systems, then the shrink.
  EXPECT_GE(hook.created, 4);
  EXPECT_EQ(hook.cleaned, hook.created.load());
}

TEST_F(Parallel_examples, PassingTriplesAreOutsideTheCount) {
  const cmd incr{op::incr}, get{op::get};
  STM::parallel_options opts;
  opts.repeat = 1;
  opts.examples = STM::triple_examples_of<atomic_spec>({{{}, {incr, get}, {get}}});
  const QCheck::Test::result r = check(STM::parallel_test<atomic_spec>(10, "atomic", opts));
  EXPECT_EQ(r.outcome, QCheck::Test::state::success);
  EXPECT_EQ(r.examples, 1);
  EXPECT_EQ(r.passed, 10);
  EXPECT_EQ(hook.created, 11);
}

TEST_F(Parallel_examples, TriplesThatCannotRunAreRefusedWhenTheTestIsMade) {
  const cmd incr{op::incr}, get{op::get};
  struct refused {
    const char* what;
    STM::triple_examples given;
    std::string message;
  };
  const refused cases[] = {
      {"another specification", STM::triple_examples_of<atomic_spec>({{{}, {incr}, {get}}}),
       "parallel_test: the examples are commands of another specification"},
      // The right list's get may run before the left list's incr.
      {"an interleaving",
       STM::triple_examples_of<guarded_spec>({{{incr}, {get}, {get}}, {{}, {incr}, {get}}}),
       "parallel_test: example 2 breaks a precondition in some interleaving of its lists"},
  };
  for (const refused& c : cases) {
    STM::parallel_options opts;
    opts.examples = c.given;
    const Exn::value e =
        Support::caught([&] { (void)STM::parallel_test<guarded_spec>(10, "guarded", opts); });
    ASSERT_TRUE(e.is<Exn::Invalid_argument>()) << c.what << ": " << Exn::to_string(e);
    EXPECT_EQ(e.as<Exn::Invalid_argument>()->message(), c.message) << c.what;
  }
}

}  // namespace examples_test
}  // namespace
