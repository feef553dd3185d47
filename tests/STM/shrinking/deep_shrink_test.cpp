// The deep shrinker of the ready-made tests: the local minima of the
// thorough shrinker it leaves (a block of commands that only cancel out
// together, a removal that must go with a change of another command), its
// new candidates, and the bound that stops a shrink.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "../../../bench/shrink_faults.h"
#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"
#include "thorough_shrink.h"

namespace {

/// A step of +3 (`up`), -1 (`down`) or a read (0).
constexpr int up = 3, down = -1, read = 0;

/// Fails when the steps sum to 11 before the final read: the shortest
/// failing lists are four ups, one down and the read.
bool reads_eleven(const std::vector<int>& l) {
  if (l.empty() || l.back() != read) return false;
  int sum = 0;
  for (int x : l) sum += x;
  return sum == 11;
}

/// A push of a value (`x >= 0`) or a read of index i (`-1 - i`).
struct op {
  bool get;
  std::int64_t arg;
  bool operator==(const op&) const = default;
};

/// Fails when a read of the last index of a list of three or more comes
/// after the pushes; a read past the end is not a valid list (its
/// precondition fails). The shortest failing lists are three pushes and
/// `get 2`.
bool reads_last_index(const std::vector<op>& l) {
  std::int64_t size = 0;
  bool failed = false;
  for (const op& o : l) {
    if (!o.get) {
      ++size;
    } else if (o.arg >= size) {
      return false;
    } else if (size >= 3 && o.arg == size - 1) {
      failed = true;
    }
  }
  return failed;
}

QCheck::Iter::iter<op> op_candidates(const op& o) {
  return QCheck::Iter::map(
      [o](std::int64_t x) {
        return op{o.get, x};
      },
      QCheck::Shrink::int_(o.arg));
}

/// Shrinks `l` as the check loop does: the first failing candidate is kept
/// and the enumeration starts again on it, until none fails.
template <class T, class Candidates, class Fails>
std::vector<T> shrink_fully(std::vector<T> l, const Candidates& candidates, const Fails& fails) {
  for (bool kept = true; kept;) {
    kept = false;
    std::vector<T> next;
    candidates(l)([&](const std::vector<T>& c) {
      if (!fails(c)) return true;
      next = c;
      kept = true;
      return false;
    });
    if (kept) l = std::move(next);
  }
  return l;
}

TEST(DeepShrink, RemovesABlockOfStepsThatOnlyCancelOutTogether) {
  STM::Internal::forget_failing_call();
  // Fourteen commands: six ups and seven downs summing to 11, with one up
  // and three downs side by side; every removal of one or two commands
  // changes the sum, and the list is too long for the removals of any
  // two.
  const std::vector<int> start = {up,   down, up, down, up, down, up,
                                  down, down, up, down, up, down, read};
  ASSERT_TRUE(reads_eleven(start));
  const auto thorough = [](const std::vector<int>& l) {
    return STM::Internal::shrink_list_thorough<int>(std::nullopt, l);
  };
  const auto deep = [](const std::vector<int>& l) {
    return STM::Internal::shrink_list_deep<int>(std::nullopt, l);
  };
  EXPECT_EQ(shrink_fully(start, thorough, reads_eleven).size(), 14u);
  const std::vector<int> shortest = shrink_fully(start, deep, reads_eleven);
  EXPECT_EQ(shortest.size(), 6u);
  EXPECT_TRUE(reads_eleven(shortest));
}

TEST(DeepShrink, RemovesAPushTogetherWithLoweringTheIndexThatReadsIt) {
  STM::Internal::forget_failing_call();
  // Seven commands: six pushes and the read of the last index. A push
  // removed alone leaves the read past the end; the index lowered alone
  // reads an element that is not the last.
  const std::vector<op> start = {{false, 1}, {false, 2}, {false, 3}, {false, 4},
                                 {false, 5}, {false, 6}, {true, 5}};
  ASSERT_TRUE(reads_last_index(start));
  const std::optional<QCheck::Shrink::shrinker<op>> elem =
      QCheck::Shrink::shrinker<op>(op_candidates);
  const auto thorough = [&](const std::vector<op>& l) {
    return STM::Internal::shrink_list_thorough<op>(elem, l);
  };
  const auto deep = [&](const std::vector<op>& l) {
    return STM::Internal::shrink_list_deep<op>(elem, l);
  };
  EXPECT_EQ(shrink_fully(start, thorough, reads_last_index).size(), 7u);
  const std::vector<op> shortest = shrink_fully(start, deep, reads_last_index);
  const std::vector<op> expected = {{false, 0}, {false, 0}, {false, 0}, {true, 2}};
  EXPECT_EQ(shortest, expected);
}

TEST(DeepShrink, OffersRunsThenSubsetsAfterTheThoroughRemovals) {
  STM::Internal::forget_failing_call();
  const std::vector<int> l = {1, 2, 3, 4, 5, 6};
  std::vector<std::vector<int>> thorough =
      QCheck::Iter::to_vector(STM::Internal::shrink_list_thorough<int>(std::nullopt, l));
  const std::vector<std::vector<int>> deep =
      QCheck::Iter::to_vector(STM::Internal::shrink_list_deep<int>(std::nullopt, l));
  // Without command shrinkers the thorough candidates come first, then the
  // runs of three to five, then any three and any four.
  ASSERT_GT(deep.size(), thorough.size());
  EXPECT_TRUE(std::equal(thorough.begin(), thorough.end(), deep.begin()));
  const std::vector<std::vector<int>> runs(
      deep.begin() + static_cast<std::ptrdiff_t>(thorough.size()),
      deep.begin() + static_cast<std::ptrdiff_t>(thorough.size()) + 9);
  const std::vector<std::vector<int>> expected_runs = {
      {4, 5, 6}, {1, 5, 6}, {1, 2, 6}, {1, 2, 3}, {5, 6}, {1, 6}, {1, 2}, {6}, {1}};
  EXPECT_EQ(runs, expected_runs);
  // C(6, 3) + C(6, 4) subsets follow.
  EXPECT_EQ(deep.size(), thorough.size() + 9 + 20 + 15);
  EXPECT_EQ(deep.back(), (std::vector<int>{1, 2}));
}

TEST(DeepShrink, RemovalWithChangeKeepsTheOtherCommandsInOrder) {
  STM::Internal::forget_failing_call();
  std::vector<std::vector<int>> out;
  const auto elem_at = [](std::size_t, const int& x) { return QCheck::Iter::return_(x * 10); };
  STM::Internal::removal_changes<int>(elem_at, {1, 2, 3}, [&](const std::vector<int>& c) {
    out.push_back(c);
    return true;
  });
  const std::vector<std::vector<int>> expected = {{20, 3}, {2, 30}, {10, 3},
                                                  {1, 30}, {10, 2}, {1, 20}};
  EXPECT_EQ(out, expected);
}

/// The lengths of the counter-examples of `S` over seeds 0 .. 19.
template <class S>
std::vector<std::size_t> shrunk_lengths(const STM::sequential_options& opts) {
  const QCheck::Test::t test = STM::sequential_test<S>(1000, "fault", opts);
  std::vector<std::size_t> out;
  for (std::int64_t seed = 0; seed < 20; ++seed) {
    QCheck::Random_state st = QCheck::Random_state::make(seed);
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    EXPECT_EQ(r.outcome, QCheck::Test::state::failed) << seed;
    const std::string text = r.instances.empty() ? "" : r.instances.front().text;
    out.push_back(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  }
  return out;
}

TEST(DeepShrink, TheSequentialTestReachesTheMinimumOfBothShapes) {
  using steps = Shrink_faults::steps<STM::shrinking::thorough>;
  using last_index = Shrink_faults::last_index<STM::shrinking::thorough>;
  STM::sequential_options engine;
  engine.engine_sequences = true;
  struct shape {
    std::vector<std::size_t> deep, engine;
    std::size_t minimum;
  };
  const shape shapes[] = {
      {shrunk_lengths<steps>({}), shrunk_lengths<steps>(engine), 6},
      {shrunk_lengths<last_index>({}), shrunk_lengths<last_index>(engine), 4},
  };
  for (const shape& s : shapes) {
    EXPECT_EQ(s.deep, std::vector<std::size_t>(20, s.minimum));
    // The engine's thorough shrinker stops above the minimum on some seeds.
    EXPECT_GT(std::count_if(s.engine.begin(), s.engine.end(),
                            [&](std::size_t n) { return n > s.minimum; }),
              3)
        << s.minimum;
  }
}

/// A system whose every read fails: any sequence with a read fails, and
/// the commands that shrink have many candidates each, so that a shrink of
/// a long sequence offers very many. A `Slow` read takes 2 ms.
template <bool Slow>
struct always_wrong {
  struct put {
    std::int64_t x;
  };
  struct get {};
  using cmd = std::variant<put, get>;
  using state = int;
  using sut = int;
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return STM::commands<cmd>(
        {STM::command_case<put>(20, STM::Arb::int_range(0, 1000000)), STM::command_case<get>(1)},
        show_cmd);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) return "put " + std::to_string(p->x);
    return "get";
  }
  static state next_state(const cmd&, const state& s) { return s; }
  static sut init_sut() { return 0; }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut&) {
    if (std::holds_alternative<get>(c)) {
      if (Slow) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return STM::value(STM::int_, 1);
    }
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state&, const STM::res& r) {
    return !std::holds_alternative<get>(c) || r == STM::value(STM::int_, 0);
  }
};

std::size_t reported_line_breaks(const QCheck::Test::result& r) {
  const std::string& text = r.instances.front().text;
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DeepShrink, TheBudgetStopsAShrinkAndReportsTheSmallestFailureSoFar) {
  STM::sequential_options unbounded;
  unbounded.grow_lengths = false;
  STM::sequential_options by_candidates = unbounded;
  by_candidates.shrink.budget = {.candidates = 3, .time = std::chrono::milliseconds(0)};
  STM::sequential_options by_time = unbounded;
  by_time.shrink.budget = {.candidates = 0, .time = std::chrono::milliseconds(1)};
  const QCheck::Test::t full = STM::sequential_test<always_wrong<false>>(100, "full", unbounded);
  const QCheck::Test::t few = STM::sequential_test<always_wrong<false>>(100, "few", by_candidates);
  const QCheck::Test::t slow = STM::sequential_test<always_wrong<true>>(100, "slow", by_time);
  for (std::int64_t seed = 0; seed < 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    QCheck::Random_state a = QCheck::Random_state::make(seed);
    QCheck::Random_state b = QCheck::Random_state::make(seed);
    QCheck::Random_state c = QCheck::Random_state::make(seed);
    const QCheck::Test::result shrunk = QCheck::Test::check(full, a);
    const QCheck::Test::result stopped = QCheck::Test::check(few, b);
    const QCheck::Test::result timed = QCheck::Test::check(slow, c);
    ASSERT_EQ(shrunk.outcome, QCheck::Test::state::failed);
    ASSERT_EQ(stopped.outcome, QCheck::Test::state::failed);
    ASSERT_EQ(timed.outcome, QCheck::Test::state::failed);
    EXPECT_EQ(shrunk.instances.front().text, "   get\n");
    EXPECT_GT(shrunk.instances.front().shrink_steps, 3);
    // Three candidates allow at most three steps, and the same first
    // failure is reported shrunk that far.
    EXPECT_LE(stopped.instances.front().shrink_steps, 3);
    EXPECT_GT(reported_line_breaks(stopped), 1u);
    // Every candidate with a read runs for 2 ms, past the millisecond the
    // budget allows from the first candidate: the one kept at most.
    EXPECT_LE(timed.instances.front().shrink_steps, 1);
  }
}

}  // namespace
