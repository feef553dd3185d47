// Command arbitraries from weighted alternatives: the alternatives are drawn
// in proportion to their weights, and a command shrinks its own arguments.
#include "STM/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "exn/exn.h"

namespace {
namespace commands_test {

struct add {
  std::int64_t n;
};
struct get {};
// `command_case<put>` takes one arbitrary per member, matched by position, so the member order
// here is also the order in which the fields are drawn and shrunk.
struct put {
  std::int64_t key;
  std::string value;
};
using cmd = std::variant<add, get, put>;

// An empty `value` leaves a trailing space, as in "put 2 ", and the expected lists below count on
// it. The last return needs no test because `get` is the one alternative left.
std::string show(const cmd& c) {
  if (const add* a = std::get_if<add>(&c)) return "add " + std::to_string(a->n);
  if (const put* p = std::get_if<put>(&c)) return "put " + std::to_string(p->key) + " " + p->value;
  return "get";
}

// Reads the iterator to its end, so it suits finite shrink sequences. Comparing text spares the
// command structs an `operator==` and makes a failed expectation readable.
std::vector<std::string> shown(const QCheck::Iter::iter<cmd>& it) {
  std::vector<std::string> out;
  for (const cmd& c : QCheck::Iter::to_vector(it)) out.push_back(show(c));
  return out;
}

// Built on the first call and then shared by the tests that use it, none of which changes it.
// `put` has weight 0: it is not drawn, yet its case still supplies a shrinker for `put` commands
// made by hand.
const QCheck::arbitrary<cmd>& arb() {
  static const QCheck::arbitrary<cmd> a = STM::commands<cmd>(
      {STM::command_case<add>(3, STM::Arb::int_range(0, 9)), STM::command_case<get>(1),
       STM::command_case<put>(0, STM::Arb::int_range(0, 9), STM::Arb::small_string())},
      show);
  return a;
}

TEST(Commands, AlternativesAreDrawnInProportionToTheirWeights) {
  // The fixed seed gives the same 4000 commands on each run, so the bounds below cannot fail now
  // and then by chance.
  QCheck::Random_state st = QCheck::Random_state::make(1);
  std::int64_t adds = 0, gets = 0, puts = 0;
  for (const cmd& c : QCheck::Gen::generate(4000, arb().gen, st)) {
    adds += std::holds_alternative<add>(c);
    gets += std::holds_alternative<get>(c);
    puts += std::holds_alternative<put>(c);
  }
  // 3 : 1 : 0 of 4000 is 3000 : 1000 : 0; the bounds are many deviations wide.
  EXPECT_GT(adds, 2800);
  // With a chance of 3/4, the count of adds has a standard deviation of about 27, the root of 4000
  // * 3/4 * 1/4. The margin of 200 is thus some seven deviations.
  EXPECT_LT(adds, 3200);
  EXPECT_EQ(adds + gets, 4000);
  EXPECT_EQ(puts, 0);
  // A list whose weights add up to 0 leaves nothing to draw, so it is refused when the arbitrary
  // is built, not at the first draw.
  EXPECT_THROW(STM::commands<cmd>({STM::command_case<get>(0)}, show), Exn::Invalid_argument);
  EXPECT_THROW(
      STM::commands<cmd>(
          {STM::command_case<get>(-1), STM::command_case<add>(1, STM::Arb::int_range(0, 1))}, show),
      Exn::Invalid_argument);
}

TEST(Commands, ACommandShrinksItsOwnArgumentsFieldByField) {
  // The shrinker is optional, so it is dereferenced here; this holds because the cases of `arb()`
  // bring shrinkers with them.
  const auto shrink = *arb().shrink;
  struct row {
    cmd c;
    std::vector<std::string> candidates;
  };
  // Candidates start at the range's origin and then halve the distance: 7 steps back by 7, 3 and
  // 1, giving 0, 4 and 6. For `put`, the key's candidates come first with the value unchanged,
  // then the value's with the key unchanged. A value already at the origin, or a case without
  // fields, offers nothing.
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
                                                    // Turning a `get` into an `add` shows that a plain
                                                    // arbitrary's shrinker may answer with another
                                                    // alternative. A case made by `command_case` varies
                                                    // the fields of its own struct instead.
                                                    if (std::holds_alternative<get>(c))
                                                      return QCheck::Iter::return_<cmd>(add{0});
                                                    // Other commands must get an empty iterator here,
                                                    // since the combined shrinker asks this one about
                                                    // them too; otherwise `add{2}` below would gain an
                                                    // extra candidate.
                                                    return QCheck::Iter::empty<cmd>();
                                                  });
  // The braced pair `{1, gets}` and a `command_case` convert to the same list element type, so
  // both forms can stand in one list.
  const auto a =
      STM::commands<cmd>({{1, gets}, STM::command_case<add>(1, STM::Arb::int_range(0, 9))}, show);
  EXPECT_EQ(shown((*a.shrink)(get{})), (std::vector<std::string>{"add 0"}));
  EXPECT_EQ(shown((*a.shrink)(add{2})), (std::vector<std::string>{"add 0", "add 1"}));
  // Without any shrinker the arbitrary has none.
  EXPECT_FALSE(STM::commands<cmd>({{1, QCheck::Gen::pure<cmd>(get{})}}, show).shrink.has_value());
}

// A case of four fields, beside cases of one and none, for the tests below.
struct quad {
  std::int64_t a;
  std::string b;
  std::int64_t c;
  std::string d;
};
using wide = std::variant<add, get, quad>;

std::string show_wide(const wide& w) {
  if (const add* a = std::get_if<add>(&w)) return "add " + std::to_string(a->n);
  if (const quad* q = std::get_if<quad>(&w)) {
    return "quad " + std::to_string(q->a) + " " + q->b + " " + std::to_string(q->c) + " " + q->d;
  }
  return "get";
}

std::vector<std::string> shown_wide(const std::vector<wide>& ws) {
  std::vector<std::string> out;
  for (const wide& w : ws) out.push_back(show_wide(w));
  return out;
}

// The third field has no shrinker: it stays while the others shrink.
QCheck::arbitrary<std::int64_t> unshrunk() {
  // `make` is given a generator alone, so the result carries no shrinker, unlike the ranges from
  // `STM::Arb::int_range` used for the other integer fields.
  return QCheck::make(QCheck::Gen::int_range(0, 99));
}

TEST(Commands, DrawsLikeFrequencyOverTheCasesThenTheFieldsInOrder) {
  // One draw picks the alternative as Gen.frequency does, then the chosen
  // case draws its fields from the first to the last: the same commands and
  // the same final state as a frequency over hand-written generators.
  const QCheck::arbitrary<std::int64_t> n = STM::Arb::int_range(-20, 20);
  const QCheck::arbitrary<std::string> s = STM::Arb::small_string();
  // Adding 1000 keeps these values clear of the -20 to 20 of the `add` case, so the loop below can
  // tell which of the two alternatives made an `add`.
  const QCheck::Gen::gen<wide> plain = QCheck::Gen::map(
      [](std::int64_t k) { return wide(add{1000 + k}); }, QCheck::Gen::int_range(0, 5));
  const QCheck::arbitrary<wide> arb =
      STM::commands<wide>({STM::command_case<add>(2, n),
                           STM::command_case<get>(0),
                           {1, plain},
                           STM::command_case<quad>(3, n, s, unshrunk(), s)},
                          show_wide);

  // Separate statements fix the order in which the random state is read: a, b, c, d. Swapping two
  // of them would give other values from the same seed and break the comparison.
  const QCheck::Gen::gen<wide> quad_by_hand = [n, s, u = unshrunk()](QCheck::Random_state& st) {
    const std::int64_t a = n.gen(st);
    const std::string b = s.gen(st);
    const std::int64_t c = u.gen(st);
    const std::string d = s.gen(st);
    return wide(quad{a, b, c, d});
  };
  // The weights and their order must mirror the list given to `commands`, the zero entry included,
  // for one draw to pick the same alternative on both sides.
  const QCheck::Gen::gen<wide> by_hand = QCheck::Gen::frequency<wide>(
      {{2, QCheck::Gen::map([](std::int64_t k) { return wide(add{k}); }, n.gen)},
       {0, QCheck::Gen::pure(wide(get{}))},
       {1, plain},
       {3, quad_by_hand}});

  for (std::int64_t seed : {1, 2, 77}) {
    // Each generator advances a state of its own; sharing one would start the second run where the
    // first had ended.
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    QCheck::Random_state st_by_hand = QCheck::Random_state::make(seed);
    const std::vector<wide> drawn = QCheck::Gen::generate(600, arb.gen, st);
    EXPECT_EQ(shown_wide(drawn), shown_wide(QCheck::Gen::generate(600, by_hand, st_by_hand)))
        << "seed " << seed;
    // Equal commands alone would not reveal an extra draw made after the last one. Equal final
    // states show that both sides used up the same randomness.
    EXPECT_TRUE(st == st_by_hand) << "seed " << seed;
    // These counts guard against an empty success: without them the comparison could pass although
    // the plain generator or the four-field case had not been drawn at all.
    std::int64_t plains = 0, quads = 0;
    for (const wide& w : drawn) {
      EXPECT_FALSE(std::holds_alternative<get>(w));  // weight 0
      plains += std::holds_alternative<add>(w) && std::get<add>(w).n >= 1000;
      quads += std::holds_alternative<quad>(w);
    }
    EXPECT_GT(plains, 0);
    EXPECT_GT(quads, 0);
  }
}

TEST(Commands, WeightsAreCheckedOverEveryKindOfAlternative) {
  const QCheck::Gen::gen<wide> plain = QCheck::Gen::pure(wide(get{}));
  struct row {
    std::int64_t plain_weight, case_weight;
    bool throws;
  };
  // The row {-1, 2} adds up to 1, so a check of the total alone would let it through: each weight
  // has to be tested by itself. A single zero is accepted while the other weight is positive.
  const std::vector<row> rows{
      {0, 0, true}, {-1, 2, true}, {2, -1, true}, {0, 1, false}, {1, 0, false}};
  for (const row& r : rows) {
    // Building inside a lambda delays the call, so that the exception is raised within
    // `EXPECT_THROW` and not before it.
    auto make = [&] {
      return STM::commands<wide>({{r.plain_weight, plain},
                                  STM::command_case<add>(r.case_weight, STM::Arb::int_range(0, 9))},
                                 show_wide);
    };
    if (r.throws) {
      EXPECT_THROW(make(), Exn::Invalid_argument) << r.plain_weight << " " << r.case_weight;
      continue;
    }
    const QCheck::arbitrary<wide> a = make();
    QCheck::Random_state st = QCheck::Random_state::make(5);
    for (const wide& w : QCheck::Gen::generate(50, a.gen, st)) {
      // In the rows that get this far exactly one weight is positive, so all 50 draws must come
      // from that one alternative: `get` from the plain generator, or else `add`.
      EXPECT_EQ(std::holds_alternative<get>(w), r.plain_weight > 0) << show_wide(w);
    }
  }
}

TEST(Commands, AlternativesGatheredAtRunTimeActAsTheSameBracedList) {
  const std::vector<std::int64_t> add_weights{3, 0, 1};
  QCheck::arbitrary<cmd> gathered;
  {
    // One alternative per weight, in a list that is gone before the draws.
    std::vector<STM::weighted<cmd>> alts;
    for (std::int64_t w : add_weights)
      alts.push_back(STM::command_case<add>(w, STM::Arb::int_range(0, 9)));
    alts.push_back(STM::command_case<get>(2));
    EXPECT_EQ(alts[0].weight(), 3);
    // `gathered` is declared outside the block and outlives `alts`, so the arbitrary has to hold
    // whatever it needs from the list by itself.
    gathered = STM::commands<cmd>(alts, show);
  }
  const QCheck::arbitrary<cmd> braced = STM::commands<cmd>(
      {STM::command_case<add>(3, STM::Arb::int_range(0, 9)),
       STM::command_case<add>(0, STM::Arb::int_range(0, 9)),
       STM::command_case<add>(1, STM::Arb::int_range(0, 9)), STM::command_case<get>(2)},
      show);
  QCheck::Random_state a = QCheck::Random_state::make(11), b = QCheck::Random_state::make(11);
  std::vector<std::string> from_gathered, from_braced;
  for (const cmd& c : QCheck::Gen::generate(200, gathered.gen, a)) from_gathered.push_back(show(c));
  for (const cmd& c : QCheck::Gen::generate(200, braced.gen, b)) from_braced.push_back(show(c));
  EXPECT_EQ(from_gathered, from_braced);
  // The next raw value from each state agrees only if both runs have read equally far, which the
  // lists of commands do not show by themselves.
  EXPECT_EQ(a.next_u64(), b.next_u64());
  // Each of the three add alternatives offers its candidates, in order.
  EXPECT_EQ(shown((*gathered.shrink)(add{2})), shown((*braced.shrink)(add{2})));
  // `add{2}` has the candidates 0 and 1, and three alternatives offer them, so 3 * 2 = 6. The
  // alternative of weight 0 is among them, and duplicates are kept.
  EXPECT_EQ(shown((*gathered.shrink)(add{2})).size(), 6U);
  EXPECT_THROW(STM::commands<cmd>(std::vector<STM::weighted<cmd>>{}, show), Exn::Invalid_argument);
}

TEST(Commands, AFourFieldCaseShrinksEachFieldInTurn) {
  const QCheck::arbitrary<wide> arb = STM::commands<wide>(
      {STM::command_case<add>(1, STM::Arb::int_range(0, 9)),
       STM::command_case<quad>(1, STM::Arb::int_range(0, 9), STM::Arb::small_string(), unshrunk(),
                               STM::Arb::small_string())},
      show_wide);
  // Two candidates for `a`, five for `b`, none for `c` and two for `d` make nine. Each changes one
  // field and copies the rest; an empty `b` shows as two spaces in a row.
  EXPECT_EQ(shown_wide(QCheck::Iter::to_vector((*arb.shrink)(quad{2, "xy", 5, "z"}))),
            (std::vector<std::string>{"quad 0 xy 5 z", "quad 1 xy 5 z", "quad 2  5 z",
                                      "quad 2 x 5 z", "quad 2 y 5 z", "quad 2 ay 5 z",
                                      "quad 2 xa 5 z", "quad 2 xy 5 ", "quad 2 xy 5 a"}));
  EXPECT_EQ(shown_wide(QCheck::Iter::to_vector((*arb.shrink)(add{2}))),
            (std::vector<std::string>{"add 0", "add 1"}));
  // No case for `get` is in this list, so no shrinker answers for it. The result is an empty
  // sequence, not an error.
  EXPECT_TRUE(QCheck::Iter::to_vector((*arb.shrink)(get{})).empty());
}

TEST(Commands, ShrinkingReachesAFieldOrAlternativeOnlyWhenTheConsumerGoesOn) {
  // Counts the calls of each shrinker and the candidates made of the first.
  struct counts {
    // The rows below fill these members by position, so their order must stay in step with the
    // braces there.
    int first = 0, first_candidates = 0, second = 0, plain = 0;
  };
  // The shrinkers capture this pointer by value and so share one set of counters. Each row resets
  // the object it points to; a new pointer would leave the lambdas counting elsewhere.
  auto c = std::make_shared<counts>();
  QCheck::arbitrary<std::int64_t> first = STM::Arb::int_range(0, 9);
  // Two counters separate two events: the shrinker being called, and a candidate being produced.
  // The mapping function runs as the consumer pulls a candidate, so `first_candidates` follows the
  // number taken.
  first.shrink = [c](const std::int64_t& x) {
    ++c->first;
    return QCheck::Iter::map(
        [c](const std::int64_t& y) {
          ++c->first_candidates;
          return y;
        },
        STM::Arb::shrink_towards(0, x));
  };
  QCheck::arbitrary<std::string> second = STM::Arb::small_string();
  second.shrink = [c](const std::string& x) {
    ++c->second;
    return STM::Arb::shrink_small_string(x);
  };
  // Answers every command, so that the count shows when it is reached.
  const QCheck::arbitrary<cmd> plain = QCheck::make<cmd>(
      QCheck::Gen::pure<cmd>(get{}), std::nullopt, [c](const cmd&) -> QCheck::Iter::iter<cmd> {
        ++c->plain;
        return QCheck::Iter::return_<cmd>(get{});
      });
  const QCheck::arbitrary<cmd> arb =
      STM::commands<cmd>({STM::command_case<put>(1, first, second), {1, plain}}, show);

  // put 7 "xy": the first field offers 0 4 6, the second "" "x" "y" "ay" "xa", then get.
  struct row {
    std::size_t taken;
    counts expected;
  };
  // Taking 3 uses up the key's candidates without calling the second shrinker; the fourth calls
  // it. Eight is 3 + 5, still short of the plain alternative, which the ninth reaches. Asking for
  // 20 ends at 9 and calls nothing twice.
  const std::vector<row> rows{
      {1, {1, 1, 0, 0}}, {3, {1, 3, 0, 0}}, {4, {1, 3, 1, 0}},
      {8, {1, 3, 1, 0}}, {9, {1, 3, 1, 1}}, {20, {1, 3, 1, 1}},
  };
  for (const row& r : rows) {
    *c = counts{};
    const std::vector<cmd> got = QCheck::Iter::take(r.taken, (*arb.shrink)(put{7, "xy"}));
    EXPECT_EQ(got.size(), std::min<std::size_t>(r.taken, 9)) << r.taken;
    EXPECT_EQ(c->first, r.expected.first) << r.taken;
    EXPECT_EQ(c->first_candidates, r.expected.first_candidates) << r.taken;
    EXPECT_EQ(c->second, r.expected.second) << r.taken;
    EXPECT_EQ(c->plain, r.expected.plain) << r.taken;
  }
}

TEST(Commands, TheArbitraryAndItsCandidatesOutliveTheCasesTheyCameFrom) {
  QCheck::Iter::iter<cmd> candidates;
  QCheck::arbitrary<wide> other;
  {
    // One case converts for two command types; both keep its arbitraries.
    const auto adds = STM::command_case<add>(1, STM::Arb::int_range(0, 9));
    const QCheck::arbitrary<cmd> a = STM::commands<cmd>({adds}, show);
    other = STM::commands<wide>({adds}, show_wide);
    // The iterator is stored unread and consumed after `a` and `adds` are gone, so it must keep
    // alive all that it needs to produce candidates.
    candidates = (*a.shrink)(add{3});
  }
  EXPECT_EQ(shown(candidates), (std::vector<std::string>{"add 0", "add 2"}));
  QCheck::Random_state st = QCheck::Random_state::make(3);
  for (const wide& w : QCheck::Gen::generate(20, other.gen, st)) {
    // `ASSERT_TRUE` leaves the test on a wrong alternative, before `std::get` could throw.
    ASSERT_TRUE(std::holds_alternative<add>(w));
    EXPECT_LE(std::get<add>(w).n, 9);
  }
  EXPECT_EQ(shown_wide(QCheck::Iter::to_vector((*other.shrink)(add{1}))),
            (std::vector<std::string>{"add 0"}));
}

// Integer fields narrower than std::int64_t, an unsigned one and an
// enumeration, all from `Arb::int_range`, beside the same ranges on
// std::int64_t fields.
enum class colour : std::uint8_t { red, green, blue };
struct narrow {
  std::int8_t a;
  std::uint16_t b;
  colour c;
  std::uint64_t d;
};
struct wide64 {
  std::int64_t a, b, c, d;
};
using widths = std::variant<narrow, wide64>;

// Brings both cases to one signed type for comparison. A `d` above the signed maximum wraps in the
// cast: `UINT64_MAX` becomes -1, which the last test expects to see.
std::vector<std::int64_t> fields_of(const widths& w) {
  if (const narrow* n = std::get_if<narrow>(&w)) {
    return {n->a, n->b, static_cast<std::int64_t>(n->c), static_cast<std::int64_t>(n->d)};
  }
  const wide64& v = std::get<wide64>(w);
  return {v.a, v.b, v.c, v.d};
}

std::string show_widths(const widths& w) {
  std::string out = std::holds_alternative<narrow>(w) ? "narrow" : "wide";
  for (std::int64_t x : fields_of(w)) out += " " + std::to_string(x);
  return out;
}

// The ranges of both cases: the first a signed one below zero, the others
// with a low bound above zero, so that shrinking goes towards it.
struct range {
  std::int64_t lo, hi;
};
// Each range must fit the matching field of `narrow`, or making the case throws. 65535 is the very
// top of `std::uint16_t`, and 1 to 2 covers `green` and `blue`.
constexpr range widths_ranges[] = {{-100, 20}, {300, 65535}, {1, 2}, {5, 1000}};

template <class C>
QCheck::arbitrary<widths> widths_arb() {
  const auto r = [](std::size_t i) {
    return STM::Arb::int_range(widths_ranges[i].lo, widths_ranges[i].hi);
  };
  // Only the struct type differs between the two instantiations; weight, ranges and their order
  // are shared, so equal seeds can be compared draw by draw.
  return STM::commands<widths>({STM::command_case<C>(1, r(0), r(1), r(2), r(3))}, show_widths);
}

TEST(Commands, IntegerFieldsOfAnyWidthDrawAndShrinkAsStdInt64Fields) {
  const QCheck::arbitrary<widths> narrow_arb = widths_arb<narrow>();
  const QCheck::arbitrary<widths> wide_arb = widths_arb<wide64>();
  for (std::int64_t seed : {1, 9}) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    QCheck::Random_state st_wide = QCheck::Random_state::make(seed);
    const std::vector<widths> drawn = QCheck::Gen::generate(300, narrow_arb.gen, st);
    const std::vector<widths> drawn_wide = QCheck::Gen::generate(300, wide_arb.gen, st_wide);
    EXPECT_TRUE(st == st_wide) << "seed " << seed;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const std::vector<std::int64_t> xs = fields_of(drawn[i]);
      ASSERT_EQ(xs, fields_of(drawn_wide[i])) << "seed " << seed << " draw " << i;
      for (std::size_t f = 0; f < xs.size(); ++f) {
        EXPECT_GE(xs[f], widths_ranges[f].lo) << f;
        EXPECT_LE(xs[f], widths_ranges[f].hi) << f;
      }
    }
  }
  // Each field shrinks towards its range's origin, the same candidates as
  // the std::int64_t fields, converted.
  const std::vector<std::string> candidates{
      "narrow 0 303 2 9",  "narrow -4 303 2 9", "narrow -6 303 2 9", "narrow -7 303 2 9",
      "narrow -8 300 2 9", "narrow -8 302 2 9", "narrow -8 303 1 9", "narrow -8 303 2 5",
      "narrow -8 303 2 7", "narrow -8 303 2 8"};
  // From -8 the steps are 8, 4, 2 and 1 towards 0; from 303 they are 3 and 1 towards 300; from 2 a
  // single step to 1; from 9 they are 4, 2 and 1 towards 5.
  const std::vector<widths> got =
      QCheck::Iter::to_vector((*narrow_arb.shrink)(narrow{-8, 303, colour::blue, 9}));
  std::vector<std::string> shown_got;
  for (const widths& w : got) shown_got.push_back(show_widths(w));
  EXPECT_EQ(shown_got, candidates);
  std::vector<std::string> shown_wide;
  for (const widths& w : QCheck::Iter::to_vector((*wide_arb.shrink)(wide64{-8, 303, 2, 9}))) {
    std::string s = show_widths(w);
    // Drops the four letters of "wide" and puts "narrow" in their place, so that one expected list
    // serves both cases.
    shown_wide.push_back("narrow" + s.substr(4));
  }
  EXPECT_EQ(shown_wide, candidates);
}

TEST(Commands, ARangeAFieldsTypeCannotHoldIsRefusedWhenTheCaseIsMade) {
  struct row {
    std::int64_t lo, hi;
    bool fits;
  };
  // The limits of `std::int8_t` are accepted exactly, and one step past either end is refused.
  const std::vector<row> int8_rows{
      {-128, 127, true}, {-129, 0, false}, {0, 128, false}, {INT64_MIN, 0, false}};
  for (const row& r : int8_rows) {
    // No `commands` call is involved: the ranges are checked as soon as the case is converted to
    // the fields of `narrow`.
    auto make = [&] {
      return STM::command_case<narrow>(1, STM::Arb::int_range(r.lo, r.hi),
                                       STM::Arb::int_range(0, 1), STM::Arb::int_range(0, 1),
                                       STM::Arb::int_range(0, 1));
    };
    if (r.fits) {
      EXPECT_NO_THROW(make()) << r.lo << ".." << r.hi;
    } else {
      EXPECT_THROW(make(), Exn::Invalid_argument) << r.lo << ".." << r.hi;
    }
  }
  // The message names the field and both ranges: here the enumeration over
  // std::uint8_t, and the unsigned 64-bit field below zero.
  const auto message = [](std::int64_t colour_hi, std::int64_t d_lo) {
    try {
      STM::command_case<narrow>(1, STM::Arb::int_range(0, 1), STM::Arb::int_range(0, 1),
                                STM::Arb::int_range(0, colour_hi), STM::Arb::int_range(d_lo, 1));
    } catch (const Exn::Invalid_argument& e) {
      return e.message();
    }
    return std::string("no error");
  };
  // Fields are numbered from 0, so `colour c` is field 2. The limit is that of the underlying
  // type, not of the named enumerators: 255 is accepted below although `blue` is 2.
  EXPECT_EQ(message(256, 0),
            "STM.command_case: the range 0 .. 256 of field 2 does not fit its "
            "type (0 .. 255)");
  // The upper limit shown is that of `std::int64_t`, the type in which ranges are given, and not
  // the larger one of the unsigned field.
  EXPECT_EQ(message(255, -1),
            "STM.command_case: the range -1 .. 1 of field 3 does not fit its "
            "type (0 .. 9223372036854775807)");
  EXPECT_EQ(message(255, 0), "no error");
}

TEST(Commands, AnIntegerFieldNeverTakesAValueItsTypeCannotHold) {
  // A range whose generator or shrinker was replaced to leave the bounds:
  // a drawn value the field cannot hold is an error, a candidate is skipped.
  STM::Arb::integer_range small = STM::Arb::int_range(0, 9);
  // Replacing the generator leaves the declared 0 to 9 as it was, so the case is still accepted
  // when made. The 300 comes to light at the draw, where it does not fit `std::int8_t`.
  small.gen = QCheck::Gen::pure<std::int64_t>(300);
  small.shrink = [](const std::int64_t&) {
    return QCheck::Iter::of_vector<std::int64_t>({-129, 3, 128, 4});
  };
  const QCheck::arbitrary<widths> arb = STM::commands<widths>(
      {STM::command_case<narrow>(1, small, STM::Arb::int_range(0, 1), STM::Arb::int_range(0, 1),
                                 STM::Arb::int_range(0, 1))},
      show_widths);
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_THROW(arb.gen(st), Exn::Invalid_argument);
  std::vector<std::string> got;
  // The other three fields sit at 0, the origin of their ranges, so what remains comes from the
  // replaced shrinker: 3 and 4 stay, while -129 and 128 are passed over without ending the
  // sequence.
  for (const widths& w : QCheck::Iter::to_vector((*arb.shrink)(narrow{9, 0, colour::red, 0}))) {
    got.push_back(show_widths(w));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"narrow 3 0 0 0", "narrow 4 0 0 0"}));
  // An unsigned 64-bit value above every range (made by another
  // alternative) has no candidates in that field.
  const QCheck::arbitrary<widths> plain = widths_arb<narrow>();
  got.clear();
  for (const widths& w :
       QCheck::Iter::to_vector((*plain.shrink)(narrow{-100, 300, colour::green, UINT64_MAX}))) {
    got.push_back(show_widths(w));
  }
  // Fields `b` and `c` already stand at their low bounds, 300 and 1, so only `a` moves: from -100
  // by 100, 50, 25, 12, 6, 3 and 1.
  EXPECT_EQ(got, (std::vector<std::string>{"narrow 0 300 1 -1", "narrow -50 300 1 -1",
                                           "narrow -75 300 1 -1", "narrow -88 300 1 -1",
                                           "narrow -94 300 1 -1", "narrow -97 300 1 -1",
                                           "narrow -99 300 1 -1"}));
}

}  // namespace commands_test
}  // namespace
