// The ready-made sequential test reaches its specification through a table
// of functions compiled once in the library; the engine reaches it through
// its static members. Told to use the engine's sequences, both must draw,
// filter, shrink, print and tally the same sequences: for each declaration
// set and seed, the ready-made test and a test over the engine's typed
// `arb_cmds` give the same result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "STM/sequential_test.h"

namespace {

/// A multiset of keys whose `take` removes every copy of a key held three
/// times or more. Its commands depend on the model state (`take` draws a
/// present key), `take` has a precondition, and the model's `next_state`
/// throws for a `take` of an absent key, which the draws must step over.
template <STM::shrinking Mode, bool Ignores_state, std::int64_t Max>
struct bag {
  struct put {
    std::int64_t k;
  };
  struct take {
    std::int64_t k;
  };
  struct size {};
  using cmd = std::variant<put, take, size>;
  using state = std::vector<std::int64_t>;  // sorted
  using sut = std::vector<std::int64_t>;

  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    if (Ignores_state || s.empty()) {
      return STM::commands<cmd>(
          {STM::command_case<put>(3, STM::Arb::int_range(0, 4)),
           STM::command_case<take>(1, STM::Arb::int_range(0, 4)), STM::command_case<size>(1)},
          show_cmd);
    }
    return STM::commands<cmd>(
        {STM::command_case<put>(3, STM::Arb::int_range(0, 4)),
         STM::command_case<take>(2, STM::Arb::element_of<std::int64_t>(s, QCheck::Print::int_)),
         STM::command_case<size>(1)},
        show_cmd);
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) return "put " + std::to_string(p->k);
    if (const take* t = std::get_if<take>(&c)) return "take " + std::to_string(t->k);
    return "size";
  }
  static bool holds(const state& s, std::int64_t k) {
    return std::binary_search(s.begin(), s.end(), k);
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const put* p = std::get_if<put>(&c)) {
      next.insert(std::upper_bound(next.begin(), next.end(), p->k), p->k);
    } else if (const take* t = std::get_if<take>(&c)) {
      if (!holds(s, t->k)) throw std::logic_error("take of an absent key");
      next.erase(std::lower_bound(next.begin(), next.end(), t->k));
    }
    return next;
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) {
    const take* t = std::get_if<take>(&c);
    return t == nullptr || holds(s, t->k);
  }
  static STM::res run(const cmd& c, sut& b) {
    if (const put* p = std::get_if<put>(&c)) {
      b.push_back(p->k);
    } else if (const take* t = std::get_if<take>(&c)) {
      if (std::count(b.begin(), b.end(), t->k) >= 3) {
        std::erase(b, t->k);
      } else if (const auto at = std::find(b.begin(), b.end(), t->k); at != b.end()) {
        b.erase(at);
      }
    } else {
      return STM::value(STM::int_, static_cast<std::int64_t>(b.size()));
    }
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    return !std::holds_alternative<size>(c) ||
           r == STM::value(STM::int_, static_cast<std::int64_t>(s.size()));
  }
  static std::string show_state(const state& s) { return std::to_string(s.size()) + " keys"; }
};

using standard = bag<STM::shrinking::standard, false, 0>;
using thorough = bag<STM::shrinking::thorough, false, 0>;
using ignoring = bag<STM::shrinking::standard, true, 0>;
using bounded = bag<STM::shrinking::thorough, false, 12>;

}  // namespace

template <>
inline constexpr STM::shrinking STM::shrink_mode<thorough> = STM::shrinking::thorough;
template <>
inline constexpr STM::shrinking STM::shrink_mode<bounded> = STM::shrinking::thorough;
template <>
inline constexpr bool STM::arb_cmd_ignores_state<ignoring> = true;
template <>
inline constexpr std::int64_t STM::max_cmds<bounded> = 12;

namespace {

/// The engine's typed sequences under the same property.
template <class S>
QCheck::Test::t over_the_engine(std::int64_t count) {
  return QCheck::Test::make(
      count, "bag", STM::Internal::Make<S>::arb_cmds(S::init_state()),
      [](const std::vector<typename S::cmd>& l) { return STM::sequential_prop<S>(l); });
}

template <class S>
void expect_same_results(const char* label) {
  STM::sequential_options engine_sequences;
  engine_sequences.engine_sequences = true;
  const QCheck::Test::t ready = STM::sequential_test<S>(400, "bag", engine_sequences);
  const QCheck::Test::t engine = over_the_engine<S>(400);
  int failures = 0;
  for (std::int64_t seed = 0; seed < 25; ++seed) {
    QCheck::Random_state st1 = QCheck::Random_state::make(seed);
    QCheck::Random_state st2 = QCheck::Random_state::make(seed);
    const QCheck::Test::result a = QCheck::Test::check(ready, st1, false, nullptr, true);
    const QCheck::Test::result b = QCheck::Test::check(engine, st2, false, nullptr, true);
    SCOPED_TRACE(std::string(label) + " seed " + std::to_string(seed));
    ASSERT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.generated, b.generated);
    EXPECT_EQ(a.passed, b.passed);
    EXPECT_EQ(a.discarded, b.discarded);
    EXPECT_EQ(a.stats, b.stats);
    EXPECT_EQ(a.parts, b.parts);
    ASSERT_EQ(a.instances.size(), b.instances.size());
    for (std::size_t i = 0; i < a.instances.size(); ++i) {
      EXPECT_EQ(a.instances[i].text, b.instances[i].text);
      EXPECT_EQ(a.instances[i].shrink_steps, b.instances[i].shrink_steps);
      EXPECT_EQ(a.instances[i].messages, b.instances[i].messages);
    }
    failures += a.outcome == QCheck::Test::state::failed;
  }
  // The fixture's fault is found often enough that shrinking is compared.
  EXPECT_GT(failures, 10) << label;
}

TEST(SequentialTestSameAsEngine, DrawsShrinksPrintsAndTalliesAlike) {
  expect_same_results<standard>("standard");
  expect_same_results<thorough>("thorough");
  expect_same_results<ignoring>("arb_cmd ignores the state");
  expect_same_results<bounded>("at most 12 commands");
}

}  // namespace
