// The parallel test reaches its specification through a table of functions
// compiled once in the library; the engine's typed pieces reach it through
// its static members. Both must draw, filter, run, judge, shrink and report
// the same triples: for each declaration set and seed, the parallel test and
// a test over the engine's typed `arb_cmds_triple`, the typed triple
// shrinker and the typed run give the same result. The fixture's outcome
// does not depend on how the threads interleave, so that the comparison is
// exact.
#include <gtest/gtest.h>

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "STM/declarations.h"
#include "STM/internal.h"
#include "STM/parallel_run.h"
#include "STM/parallel_test.h"
#include "STM/rtype_show.h"
#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "values/unit.h"

namespace {

/// The model state: the sum of the adds and the last number added. Equality
/// and order read both.
struct exact_state {
  std::int64_t total = 0;
  std::int64_t last = -1;
  friend bool operator==(const exact_state&, const exact_state&) = default;
};

/// The same, but equal by the sum alone, and ordered by it or hashed: they
/// break the promise of `equal_states_behave_alike` (the precondition of
/// `echo` reads `last`), so the searches that remember settled states answer
/// otherwise than the plain ones, and the table must remember exactly as the
/// engine does.
struct coarse_ordered {
  std::int64_t total = 0;
  std::int64_t last = -1;
  // Read only by the ordering concepts, which the ordered set needs.
  [[maybe_unused]] friend bool operator==(const coarse_ordered& a, const coarse_ordered& b) {
    return a.total == b.total;
  }
  friend std::strong_ordering operator<=>(const coarse_ordered& a, const coarse_ordered& b) {
    return a.total <=> b.total;
  }
};
struct coarse_hashed {
  std::int64_t total = 0;
  std::int64_t last = -1;
  friend bool operator==(const coarse_hashed& a, const coarse_hashed& b) {
    return a.total == b.total;
  }
};

}  // namespace

template <>
struct std::hash<coarse_hashed> {
  std::size_t operator()(const coarse_hashed& s) const noexcept {
    return std::hash<std::int64_t>{}(s.total);
  }
};
template <>
struct std::hash<exact_state> {
  std::size_t operator()(const exact_state& s) const noexcept {
    return std::hash<std::int64_t>{}(s.total * 31 + s.last);
  }
};

namespace {

/// A shared sum and an echo. `add k` adds k; `echo k` answers k, except k + 1
/// when the same thread has added k before: a fault of one thread's own
/// commands, found by every run of a triple that shows it, whatever the
/// timing. It takes two commands with the same number, so that only the
/// thorough shrinker, which shrinks two commands at once, brings the number
/// down. The commands drawn depend on the state (smaller numbers once the
/// sum reaches 6) and shrink towards 0; `add` may not take the sum past 12
/// and `echo k` may not follow an `add` of 5 - k, so some triples are
/// discarded.
template <STM::shrinking Mode, class State>
struct tally {
  struct cmd {
    bool echo = false;
    std::int64_t k = 0;
  };
  using state = State;
  struct sut {
    std::atomic<std::int64_t> total{0};
    std::mutex m;
    std::map<std::thread::id, std::set<std::int64_t>> added;  // guarded by m
  };

  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    const QCheck::Gen::gen<std::int64_t> kind = QCheck::Gen::int_bound(1);
    const QCheck::Gen::gen<std::int64_t> k = QCheck::Gen::int_bound(s.total < 6 ? 5 : 2);
    QCheck::Gen::gen<cmd> gen = [kind, k](QCheck::Random_state& st) {
      const bool echo = kind(st) == 1;
      return cmd{echo, k(st)};
    };
    QCheck::Shrink::shrinker<cmd> smaller = [](const cmd& c) {
      if (c.k == 0) return QCheck::Iter::empty<cmd>();
      if (c.k == 1) return QCheck::Iter::return_(cmd{c.echo, 0});
      return QCheck::Iter::of_vector(std::vector<cmd>{{c.echo, 0}, {c.echo, c.k - 1}});
    };
    return QCheck::make<cmd>(std::move(gen), show_cmd, std::move(smaller));
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    return (c.echo ? "echo " : "add ") + std::to_string(c.k);
  }
  static state next_state(const cmd& c, const state& s) {
    if (c.echo) return s;
    return state{s.total + c.k, c.k};
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) {
    return c.echo ? c.k + s.last != 5 : s.total + c.k <= 12;
  }
  static STM::res run(const cmd& c, sut& x) {
    std::lock_guard<std::mutex> lock(x.m);
    std::set<std::int64_t>& mine = x.added[std::this_thread::get_id()];
    if (c.echo) return STM::value(STM::int_, mine.count(c.k) != 0 ? c.k + 1 : c.k);
    x.total.fetch_add(c.k);
    mine.insert(c.k);
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state&, const STM::res& r) {
    return c.echo ? r == STM::value(STM::int_, c.k) : r == STM::value(STM::unit, Values::unit{});
  }
};

using standard = tally<STM::shrinking::standard, exact_state>;
using thorough = tally<STM::shrinking::thorough, exact_state>;
struct hashed_alike : tally<STM::shrinking::standard, exact_state> {};
struct hashed_alike_thorough : tally<STM::shrinking::thorough, exact_state> {};
using ordered = tally<STM::shrinking::standard, coarse_ordered>;
struct ordered_alike : ordered {};
struct ordered_alike_thorough : tally<STM::shrinking::thorough, coarse_ordered> {};
using hashed = tally<STM::shrinking::standard, coarse_hashed>;
struct hashed_coarse_alike : hashed {};

}  // namespace

template <STM::shrinking Mode, class State>
inline constexpr STM::shrinking STM::shrink_mode<tally<Mode, State>> = Mode;
template <>
inline constexpr STM::shrinking STM::shrink_mode<hashed_alike_thorough> = STM::shrinking::thorough;
template <>
inline constexpr STM::shrinking STM::shrink_mode<ordered_alike_thorough> = STM::shrinking::thorough;
template <>
inline constexpr bool STM::equal_states_behave_alike<hashed_alike> = true;
template <>
inline constexpr bool STM::equal_states_behave_alike<hashed_alike_thorough> = true;
template <>
inline constexpr bool STM::equal_states_behave_alike<ordered_alike> = true;
template <>
inline constexpr bool STM::equal_states_behave_alike<ordered_alike_thorough> = true;
template <>
inline constexpr bool STM::equal_states_behave_alike<hashed_coarse_alike> = true;

namespace {

const STM::parallel_options options{2, 3, 1, std::chrono::milliseconds(5000)};
constexpr std::int64_t count = 40;
constexpr std::int64_t seeds = 12;

/// The engine's typed triples, shrinker, run and search under the parallel
/// test's property.
template <class S>
QCheck::Test::t over_the_engine() {
  using M = STM::Internal::Make<S>;
  QCheck::arbitrary<typename M::triple> arb = M::arb_cmds_triple(options.seq_len, options.par_len);
  arb.shrink = STM::detail::triple_shrinker<S>(std::move(*arb.shrink));
  return QCheck::Test::make(count, "tally", std::move(arb), [](const typename M::triple& t) {
    const typename S::state init = S::init_state();
    QCheck2::assume(M::all_interleavings_ok(std::get<0>(t), std::get<1>(t), std::get<2>(t), init));
    for (std::int64_t k = 1; k <= options.repeat; ++k) {
      const STM::detail::observation<S> o = STM::detail::run_triple<S>(t, options.time_limit);
      if (!M::check_obs(o.prefix, o.left, o.right, init)) {
        QCheck2::Test::fail_report(STM::detail::failure_message<S>(o, k, options.repeat));
      }
    }
    return true;
  });
}

QCheck::Test::result check(const QCheck::Test::t& test, std::int64_t seed) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(test, st, false, nullptr, true);
}

/// Compares the two tests of `S` seed by seed; the number of triples
/// discarded over all seeds.
template <class S>
std::int64_t expect_same_results(const char* label) {
  // The engine shrinks an undeclared specification as standard; the
  // parallel test is told to do the same.
  STM::shrink_options as_engine;
  as_engine.mode = STM::shrink_mode<S> == STM::shrinking::thorough ? STM::shrinking::thorough
                                                                   : STM::shrinking::standard;
  const QCheck::Test::t table = STM::parallel_test<S>(count, "tally", options, as_engine);
  const QCheck::Test::t engine = over_the_engine<S>();
  int failures = 0;
  std::int64_t discarded = 0;
  for (std::int64_t seed = 0; seed < seeds; ++seed) {
    const QCheck::Test::result a = check(table, seed);
    const QCheck::Test::result b = check(engine, seed);
    SCOPED_TRACE(std::string(label) + " seed " + std::to_string(seed));
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.generated, b.generated);
    EXPECT_EQ(a.passed, b.passed);
    EXPECT_EQ(a.discarded, b.discarded);
    EXPECT_EQ(a.instances.size(), b.instances.size());
    for (std::size_t i = 0; i < a.instances.size() && i < b.instances.size(); ++i) {
      EXPECT_EQ(a.instances[i].text, b.instances[i].text);
      EXPECT_EQ(a.instances[i].shrink_steps, b.instances[i].shrink_steps);
      EXPECT_EQ(a.instances[i].messages, b.instances[i].messages);
    }
    failures += a.outcome == QCheck::Test::state::failed;
    discarded += a.discarded;
  }
  // The fault is found often enough that shrinking and messages are compared.
  EXPECT_GT(failures, seeds / 2) << label;
  return discarded;
}

TEST(ParallelTestSameAsEngine, DrawsRunsShrinksAndReportsAlike) {
  expect_same_results<standard>("standard");
  expect_same_results<thorough>("thorough");
  expect_same_results<hashed_alike>("equal states alike, hashed");
  expect_same_results<hashed_alike_thorough>("equal states alike, hashed, thorough");
  expect_same_results<ordered_alike_thorough>("equal states alike, ordered, thorough");
}

TEST(ParallelTestSameAsEngine, RemembersSettledStatesAsTheEngineDoes) {
  // The coarse states break the promise, so remembering them lets through
  // triples the plain search discards: the comparisons cover the remembering
  // itself, in an ordered and in a hash set, not only its absence.
  const std::int64_t plain_ordered = expect_same_results<ordered>("ordered, walked");
  const std::int64_t remembered_ordered = expect_same_results<ordered_alike>("ordered, remembered");
  EXPECT_LT(remembered_ordered, plain_ordered);
  const std::int64_t plain_hashed = expect_same_results<hashed>("hashed, walked");
  const std::int64_t remembered_hashed =
      expect_same_results<hashed_coarse_alike>("hashed, remembered");
  EXPECT_LT(remembered_hashed, plain_hashed);
}

}  // namespace
