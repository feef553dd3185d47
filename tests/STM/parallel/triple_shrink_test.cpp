// The parallel test's triple shrinker: the engine's candidates alone in the
// standard mode; in the thorough mode those first, then per list the
// removals and the pairs shrunk in place, each command by the shrinker of
// the state its list reaches, every candidate checked against every
// interleaving's preconditions. Nothing here runs a thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "STM/detail/triple_run.h"
#include "STM/internal.h"
#include "STM/parallel.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "values/unit.h"

namespace {
namespace triple_shrink_test {

/// Integer commands; the state counts the commands done. A command x shrinks
/// to x / 2 only when that is at least the state it is shrunk in, so which
/// state a candidate was asked in shows in the candidates. `Forbidden`, when
/// not 0, is a value no command may have.
template <int Forbidden, STM::shrinking Mode>
struct numbers {
  using cmd = int;
  using state = std::int64_t;
  using sut = int;

  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    QCheck::Shrink::shrinker<cmd> halve = [s](const cmd& x) {
      return x / 2 >= s ? QCheck::Iter::return_(x / 2) : QCheck::Iter::empty<cmd>();
    };
    return QCheck::make<cmd>(QCheck::Gen::int_bound(9), std::nullopt, halve);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return std::to_string(c); }
  static state next_state(const cmd&, const state& s) { return s + 1; }
  static sut init_sut() { return 0; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state&) { return Forbidden == 0 || c != Forbidden; }
  static STM::res run(const cmd&, sut&) { return STM::res(STM::unit, Values::unit{}); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

}  // namespace triple_shrink_test
}  // namespace

template <int Forbidden, STM::shrinking Mode>
inline constexpr STM::shrinking STM::shrink_mode<triple_shrink_test::numbers<Forbidden, Mode>> =
    Mode;

namespace {
namespace triple_shrink_test {

using list = std::vector<int>;
using triple = std::tuple<list, list, list>;

template <class S>
std::vector<triple> engine_candidates(const triple& t) {
  using M = STM::Internal::Make<S>;
  return QCheck::Iter::to_vector(M::shrink_triple(M::spec_arb(), M::spec_arb(), M::spec_arb())(t));
}

template <class S>
std::vector<triple> parallel_candidates(const triple& t) {
  return QCheck::Iter::to_vector(STM::detail::triple_shrinker<S>()(t));
}

// The state after the prefix is 2, so left's 4 -> 2 and 6 -> 3 are offered
// but not 5 -> 2 (it would be, from the initial state 0).
const triple failing{{1, 2}, {4, 6, 5}, {8}};

TEST(TripleShrink, StandardModeOffersTheEngineCandidatesOnly) {
  using S = numbers<0, STM::shrinking::standard>;
  const std::vector<triple> engine = engine_candidates<S>(failing);
  ASSERT_FALSE(engine.empty());
  EXPECT_EQ(parallel_candidates<S>(failing), engine);
}

TEST(TripleShrink, ThoroughModeAddsRemovalsThenPairShrinksPerList) {
  struct mode_case {
    const char* name;
    std::vector<triple> engine, all, added;
  };
  using plain = numbers<0, STM::shrinking::thorough>;
  using no_three = numbers<3, STM::shrinking::thorough>;
  const std::vector<triple> added = {
      // the prefix without its adjacent pair
      {{}, {4, 6, 5}, {8}},
      // the left list without an adjacent pair, then without any other two
      {{1, 2}, {5}, {8}},
      {{1, 2}, {4}, {8}},
      {{1, 2}, {6}, {8}},
      // two commands shrunk at once in the prefix, then in the left list
      {{0, 1}, {4, 6, 5}, {8}},
      {{1, 2}, {2, 3, 5}, {8}},
  };
  std::vector<triple> added_without_three = added;
  added_without_three.pop_back();
  const mode_case cases[] = {
      {"every candidate valid", engine_candidates<plain>(failing),
       parallel_candidates<plain>(failing), added},
      {"a precondition refuses 3", engine_candidates<no_three>(failing),
       parallel_candidates<no_three>(failing), added_without_three},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.all.size(), c.engine.size() + c.added.size());
    EXPECT_EQ(std::vector<triple>(c.all.begin(),
                                  c.all.begin() + static_cast<std::ptrdiff_t>(c.engine.size())),
              c.engine);
    EXPECT_EQ(std::vector<triple>(c.all.begin() + static_cast<std::ptrdiff_t>(c.engine.size()),
                                  c.all.end()),
              c.added);
  }
}

TEST(TripleShrink, ThoroughCandidatesStopWhenTheConsumerStops) {
  using S = numbers<0, STM::shrinking::thorough>;
  const std::size_t engine = engine_candidates<S>(failing).size();
  const auto shrink = STM::detail::triple_shrinker<S>();
  // Stopping at each added candidate in turn: none is offered after it.
  for (std::size_t stop = engine + 1; stop <= engine + 6; ++stop) {
    std::size_t offered = 0;
    const bool finished = shrink(failing)([&](const triple&) { return ++offered < stop; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(offered, stop);
  }
}

}  // namespace triple_shrink_test
}  // namespace
