// Command arbitraries from weighted alternatives: the alternatives are drawn
// in proportion to their weights, and a command shrinks its own arguments.
#include "STM/commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "exn/exn.h"

namespace {

// Builds one weighted command arbitrary over a three-way variant and checks what it draws, shrinks
// and prints. The first two tests share it through `arb()`; the last builds its own, to mix a
// hand-written arbitrary with a `command_case`. Candidates are compared as strings made by `show`,
// so the command structs need no equality operator.
struct add {
  std::int64_t n;
};
struct get {};
struct put {
  std::int64_t key;
  std::string value;
};
using cmd = std::variant<add, get, put>;

// Whatever is neither add nor put prints as "get", so a new alternative in `cmd` needs its own
// branch here.
std::string show(const cmd& c) {
  if (const add* a = std::get_if<add>(&c)) return "add " + std::to_string(a->n);
  if (const put* p = std::get_if<put>(&c)) return "put " + std::to_string(p->key) + " " + p->value;
  return "get";
}

// Keeps the iterator's order and repeats, so the expected lists also fix the order in which
// candidates are offered.
std::vector<std::string> shown(const QCheck::Iter::iter<cmd>& it) {
  std::vector<std::string> out;
  for (const cmd& c : QCheck::Iter::to_vector(it)) out.push_back(show(c));
  return out;
}

const QCheck::arbitrary<cmd>& arb() {
  // The zero weight keeps put out of the draws, but its argument arbitraries still matter: the
  // shrinking test hands put values straight to the shrinker.
  static const QCheck::arbitrary<cmd> a = STM::commands<cmd>(
      {STM::command_case<add>(3, STM::Arb::int_range(0, 9)), STM::command_case<get>(1),
       STM::command_case<put>(0, STM::Arb::int_range(0, 9), STM::Arb::small_string())},
      show);
  return a;
}

TEST(Commands, AlternativesAreDrawnInProportionToTheirWeights) {
  QCheck::Random_state st = QCheck::Random_state::make(1);
  std::int64_t adds = 0, gets = 0, puts = 0;
  for (const cmd& c : QCheck::Gen::generate(4000, arb().gen, st)) {
    adds += std::holds_alternative<add>(c);
    gets += std::holds_alternative<get>(c);
    puts += std::holds_alternative<put>(c);
  }
  // 3 : 1 : 0 of 4000 is 3000 : 1000 : 0; the bounds are many deviations wide.
  EXPECT_GT(adds, 2800);
  // The deviation of `adds` is sqrt(4000 * 0.75 * 0.25), about 27, so the margin of 200 is over
  // seven deviations.
  EXPECT_LT(adds, 3200);
  EXPECT_EQ(adds + gets, 4000);
  EXPECT_EQ(puts, 0);
  // Bad weights are refused while the arbitrary is built, before any draw: here a lone zero, below
  // a negative weight.
  EXPECT_THROW(STM::commands<cmd>({STM::command_case<get>(0)}, show), Exn::Invalid_argument);
  EXPECT_THROW(
      STM::commands<cmd>(
          {STM::command_case<get>(-1), STM::command_case<add>(1, STM::Arb::int_range(0, 1))}, show),
      Exn::Invalid_argument);
}

TEST(Commands, ACommandShrinksItsOwnArgumentsFieldByField) {
  const auto shrink = *arb().shrink;
  struct row {
    cmd c;
    std::vector<std::string> candidates;
  };
  // Integers approach the value by halving the step: 7 gives 7-7, 7-3 and 7-1. For put, the key's
  // candidates come first with the string kept, then the string's with the key kept: shorter
  // strings, then single letters replaced by "a".
  const std::vector<row> rows{
      {add{7}, {"add 0", "add 4", "add 6"}},
      {add{0}, {}},
      {get{}, {}},
      {put{2, "xy"},
       {"put 0 xy", "put 1 xy", "put 2 ", "put 2 x", "put 2 y", "put 2 ay", "put 2 xa"}},
  };
  for (const row& r : rows) EXPECT_EQ(shown(shrink(r.c)), r.candidates) << show(r.c);
  EXPECT_EQ((*arb().print)(put{1, "a"}), "put 1 a");
}

TEST(Commands, APlainArbitraryIsAnAlternativeToo) {
  // Its shrinker sees every command and answers only for its own.
  QCheck::arbitrary<cmd> gets = QCheck::make<cmd>(QCheck::Gen::pure<cmd>(get{}), std::nullopt,
                                                  [](const cmd& c) -> QCheck::Iter::iter<cmd> {
                                                    if (std::holds_alternative<get>(c))
                                                      return QCheck::Iter::return_<cmd>(add{0});
                                                    return QCheck::Iter::empty<cmd>();
                                                  });
  const auto a =
      STM::commands<cmd>({{1, gets}, STM::command_case<add>(1, STM::Arb::int_range(0, 9))}, show);
  // A get from `command_case` has no candidates, so "add 0" can only come from the hand-written
  // shrinker.
  EXPECT_EQ(shown((*a.shrink)(get{})), (std::vector<std::string>{"add 0"}));
  EXPECT_EQ(shown((*a.shrink)(add{2})), (std::vector<std::string>{"add 0", "add 1"}));
  // Without any shrinker the arbitrary has none.
  EXPECT_FALSE(STM::commands<cmd>({{1, QCheck::Gen::pure<cmd>(get{})}}, show).shrink.has_value());
}

}  // namespace
