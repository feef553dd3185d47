// Swarm generation: cases that leave out a random subset of the command
// kinds reach a fault that needs a long run of one kind without another,
// which the even mix of every kind never reaches.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "STM/test_settings.h"
#include "exn/exn.h"
#include "qcheck/random.h"
#include "qcheck/test.h"

namespace {
namespace swarm_test {

/// A counter that `reset` clears, wrong once it reached `Broken_at`: three
/// resets for each incr keep it low unless a case leaves reset out. Records
/// the kinds and the length of every sequence it runs.
struct run_record {
  std::set<std::size_t> kinds;
  std::size_t length = 0;
};
inline std::vector<run_record> runs;

template <std::int64_t Broken_at>
struct resettable {
  struct incr {};
  struct reset {};
  struct get {};
  using cmd = std::variant<incr, reset, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<std::int64_t>;
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return STM::commands<cmd>(
        {STM::command_case<incr>(1), STM::command_case<reset>(3), STM::command_case<get>(1)},
        show_cmd);
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    static const char* const names[] = {"incr", "reset", "get"};
    return names[c.index()];
  }
  static state next_state(const cmd& c, const state& n) {
    if (std::holds_alternative<incr>(c)) return n + 1;
    return std::holds_alternative<reset>(c) ? 0 : n;
  }
  static sut init_sut() {
    runs.emplace_back();
    return std::make_unique<std::int64_t>(0);
  }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& n) {
    runs.back().kinds.insert(c.index());
    ++runs.back().length;
    if (std::holds_alternative<incr>(c)) *n += *n >= Broken_at ? 2 : 1;
    if (std::holds_alternative<reset>(c)) *n = 0;
    return STM::res(STM::int_, *n);
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return r == STM::value(STM::int_, next_state(c, n));
  }
};

using faulty = resettable<12>;
using correct = resettable<INT64_MAX>;

template <class S>
QCheck::Test::result check(bool swarm, std::int64_t seed, std::int64_t count = 200) {
  STM::sequential_options opts;
  opts.swarm = swarm;
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  return QCheck::Test::check(STM::sequential_test<S>(count, "resettable", opts), st);
}

TEST(Swarm, LeavingKindsOutReachesAFaultTheEvenMixMisses) {
  for (const std::int64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(check<faulty>(false, seed).outcome, QCheck::Test::state::success);
    const QCheck::Test::result r = check<faulty>(true, seed);
    ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
    // Shrunk to the shortest form: thirteen incrs, without any reset.
    std::string thirteen;
    for (int i = 0; i < 13; ++i) thirteen += "   incr\n";
    EXPECT_EQ(r.instances.at(0).text, thirteen);
  }
}

TEST(Swarm, EachKindIsLeftOutOfSomeLongCasesAndTheEvenMixKeepsThemAll) {
  // Per mode, the long cases (30 commands or more) without each kind.
  const auto missing_in_long_cases = [](bool swarm, int& long_cases) {
    runs.clear();
    EXPECT_EQ(check<correct>(swarm, 7, 300).outcome, QCheck::Test::state::success);
    std::vector<int> missing(3, 0);
    long_cases = 0;
    for (const run_record& r : runs) {
      if (r.length < 30) continue;
      ++long_cases;
      for (std::size_t k = 0; k < 3; ++k) missing[k] += r.kinds.count(k) == 0 ? 1 : 0;
    }
    return missing;
  };
  int long_cases = 0;
  const std::vector<int> swarm = missing_in_long_cases(true, long_cases);
  ASSERT_GT(long_cases, 30);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_GT(swarm[k], long_cases / 5) << "kind " << k;
    EXPECT_LT(swarm[k], long_cases) << "kind " << k;
  }
  const std::vector<int> even = missing_in_long_cases(false, long_cases);
  ASSERT_GT(long_cases, 30);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_LE(even[k], 2) << "kind " << k;
}

TEST(Swarm, EnvironmentChoosesWhenTheOptionIsUnset) {
  struct {
    const char* value;
    bool on;
  } const cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}};
  for (const auto& c : cases) {
    if (c.value == nullptr) {
      unsetenv("STM_SWARM");
    } else {
      setenv("STM_SWARM", c.value, 1);
    }
    EXPECT_EQ(STM::detail::resolved_swarm(std::nullopt), c.on) << (c.value ? c.value : "unset");
    EXPECT_FALSE(STM::detail::resolved_swarm(false));
  }
  setenv("STM_SWARM", "yes", 1);
  EXPECT_THROW(STM::detail::resolved_swarm(std::nullopt), Exn::Invalid_argument);
  EXPECT_TRUE(STM::detail::resolved_swarm(true));
  unsetenv("STM_SWARM");
}

}  // namespace swarm_test
}  // namespace
