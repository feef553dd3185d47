// The searches over the interleavings of two lists after a prefix:
// all_interleavings_ok (preconditions) and check_obs (observed results),
// plain and with remembered states for a specification that declares that
// equal states behave alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "STM/spec.h"
#include "exn/exn.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "support/counting_counter_spec.h"

namespace {
namespace interleavings_test {

// The counter, declared to have states that behave alike when equal (true:
// everything it does is a function of the counter's value).
struct careful_alike : Counter::careful {};

// Commands are numbers; the state is the sum of the commands done and the
// last one, but == and the order look at the sum alone. Command 4 may not
// come straight after 1, and its observed result must be the command done
// just before it: conditions on what == ignores.
struct coarse {
  std::int64_t sum = 0, last = 0;
  // The ordered set of settled states compares by < alone.
  [[maybe_unused]] friend bool operator==(const coarse& x, const coarse& y) {
    return x.sum == y.sum;
  }
  friend auto operator<=>(const coarse& x, const coarse& y) { return x.sum <=> y.sum; }
};
struct coarse_spec {
  using cmd = std::int64_t;
  using state = coarse;
  struct sut {};
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::int_range(1, 4));
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) { return std::to_string(c); }
  static state next_state(const cmd& c, const state& s) { return {s.sum + c, c}; }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) { return c != 4 || s.last != 1; }
  static STM::res run(const cmd& c, sut&) { return STM::res(STM::int_, c); }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    const std::int64_t* got = r.get<std::int64_t>(STM::int_);
    return c != 4 || (got != nullptr && *got == s.last);
  }
};
// The same model, declared (wrongly) to have states that behave alike.
struct coarse_alike : coarse_spec {};

}  // namespace interleavings_test
}  // namespace

template <>
inline constexpr bool STM::equal_states_behave_alike<interleavings_test::careful_alike> = true;
template <>
inline constexpr bool STM::equal_states_behave_alike<interleavings_test::coarse_alike> = true;

namespace {
namespace interleavings_test {

using namespace Counter;
using M = STM::Internal::Make<careful>;
using list = std::vector<cmd>;
using obs_list = std::vector<M::observed>;

class Interleavings : public ::testing::Test {
 protected:
  void SetUp() override { reset_counts(); }
};

TEST_F(Interleavings, ThreeEmptyListsAreFine) {
  EXPECT_TRUE(M::all_interleavings_ok({}, {}, {}, 0));
  EXPECT_TRUE(M::check_obs({}, {}, {}, 0));
  EXPECT_EQ(counted.total(), 0);
}

TEST_F(Interleavings, PreconditionsOfEveryInterleaving) {
  struct row {
    const char* name;
    list prefix, left, right;
    bool ok;
  };
  const std::vector<row> rows = {
      {"prefix only", {add(1), need(1)}, {}, {}, true},
      {"prefix breaks", {need(1), add(1)}, {}, {}, false},
      {"prefix enables both", {add(2)}, {need(2)}, {need(1), need(2)}, true},
      {"left alone", {}, {add(1), need(1), need(0)}, {}, true},
      {"right alone breaks", {}, {}, {add(1), need(2)}, false},
      {"fails when the right list goes first", {}, {need(0)}, {add(-1)}, false},
      // a1 n1 a-1 and a1 a-1 ... : the second interleaving drops to 0.
      {"one late interleaving fails", {add(1)}, {add(1), need(2)}, {add(-1)}, false},
      {"commuting adds", {}, {add(1), add(1), need(0)}, {add(2), need(0)}, true},
      {"throwing model step keeps the state", {add(1)}, {boom(), need(1)}, {boom()}, true},
      {"throwing step in the prefix", {boom(), need(0)}, {need(0)}, {need(0)}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(M::all_interleavings_ok(r.prefix, r.left, r.right, 0), r.ok);
  }
}

TEST_F(Interleavings, AllInterleavingsStartFromTheGivenState) {
  EXPECT_FALSE(M::all_interleavings_ok({}, {need(3)}, {}, 2));
  EXPECT_TRUE(M::all_interleavings_ok({}, {need(3)}, {}, 3));
}

TEST_F(Interleavings, DepthFirstLeftBeforeRight) {
  // Every interleaving's preconditions: the last one fails (need 1 at 0).
  EXPECT_FALSE(M::all_interleavings_ok({}, {add(1), need(0)}, {need(1)}, 0));
  const std::vector<std::string> all = {
      "pre add 1",  "next add 1",  "pre need 0", "next need 0", "pre need 1", "next need 1",
      "pre need 1", "next need 1", "pre need 0", "next need 0", "pre need 1",
  };
  EXPECT_EQ(trail, all);
  // An observation explained on the first path, then one only the right list
  // going first explains.
  reset_counts();
  EXPECT_TRUE(M::check_obs({}, {obs(get(), 0)}, {obs(add(1)), obs(get(), 1)}, 0));
  const std::vector<std::string> left_first = {"post get",   "next get", "post add 1",
                                               "next add 1", "post get", "next get"};
  EXPECT_EQ(trail, left_first);
  reset_counts();
  EXPECT_TRUE(M::check_obs({}, {obs(get(), 1)}, {obs(add(1))}, 0));
  const std::vector<std::string> right_first = {"post get", "post add 1", "next add 1", "post get",
                                                "next get"};
  EXPECT_EQ(trail, right_first);
}

TEST_F(Interleavings, ObservationsExplained) {
  struct row {
    const char* name;
    obs_list prefix, left, right;
    bool explained;
  };
  const std::vector<row> rows = {
      {"prefix only", {obs(add(2)), obs(get(), 2)}, {}, {}, true},
      {"prefix read wrong", {obs(add(2)), obs(get(), 3)}, {}, {}, false},
      {"left first", {}, {obs(add(1)), obs(get(), 1)}, {obs(add(10)), obs(get(), 11)}, true},
      {"right first", {}, {obs(get(), 10)}, {obs(add(10))}, true},
      {"right first, then back to the left",
       {obs(add(1))},
       {obs(get(), 6), obs(add(1)), obs(get(), 7)},
       {obs(add(5)), obs(get(), 7)},
       true},
      {"interleaved halfway",
       {},
       {obs(add(1)), obs(get(), 3), obs(add(1))},
       {obs(add(2)), obs(get(), 4)},
       true},
      {"no interleaving reads 5", {}, {obs(get(), 5)}, {obs(add(1))}, false},
      {"both reads impossible together",
       {},
       {obs(add(1)), obs(get(), 1)},
       {obs(add(1)), obs(get(), 1)},
       false},
      {"left alone", {}, {obs(add(1)), obs(get(), 1)}, {}, true},
      {"right alone wrong", {}, {}, {obs(add(1)), obs(get(), 0)}, false},
      {"a failing postcondition on either side", {}, {obs(bad(add(1)))}, {obs(add(1))}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(M::check_obs(r.prefix, r.left, r.right, 0), r.explained);
  }
}

TEST_F(Interleavings, FailingPrefixEndsBeforeTheLists) {
  const obs_list left = {obs(boom()), obs(get(), 0)};
  const obs_list right = {obs(boom())};
  EXPECT_FALSE(M::check_obs({obs(get(), 1), obs(add(1))}, left, right, 0));
  EXPECT_EQ(counted.postcond, 1);
  EXPECT_EQ(counted.next_state, 0);
}

TEST_F(Interleavings, ModelStepFailuresLeaveCheckObs) {
  EXPECT_THROW(M::check_obs({obs(boom())}, {}, {}, 0), Exn::Failure);
  EXPECT_THROW(M::check_obs({}, {obs(get(), 0)}, {obs(boom())}, 0), Exn::Failure);
  // A pair whose postcondition fails is not stepped over.
  EXPECT_FALSE(M::check_obs({}, {obs(get(), 0)}, {obs(bad(boom()))}, 0));
}

// check_obs straight from its definition: recursive, no memory of states.
bool reference_obs(const obs_list& l, std::size_t i, const obs_list& r, std::size_t j,
                   std::int64_t s) {
  if (i == l.size() && j == r.size()) return true;
  if (i < l.size() && careful::postcond(l[i].first, s, l[i].second) &&
      reference_obs(l, i + 1, r, j, careful::next_state(l[i].first, s)))
    return true;
  return j < r.size() && careful::postcond(r[j].first, s, r[j].second) &&
         reference_obs(l, i, r, j + 1, careful::next_state(r[j].first, s));
}

bool reference_all(const list& l, std::size_t i, const list& r, std::size_t j, std::int64_t s) {
  auto step = [](const cmd& c, std::int64_t st) {
    try {
      return careful::next_state(c, st);
    } catch (...) {
      return st;
    }
  };
  if (i < l.size() && !(careful::precond(l[i], s) && reference_all(l, i + 1, r, j, step(l[i], s))))
    return false;
  if (j < r.size() && !(careful::precond(r[j], s) && reference_all(l, i, r, j + 1, step(r[j], s))))
    return false;
  return true;
}

// Random lists of adds, reads and needs (no throwing steps), and the same
// searches plain, with states remembered under the declaration, and with a
// state the engine could not remember anyway (opaque): all agree.
TEST_F(Interleavings, SearchesAgreeWithTheirDefinition) {
  namespace Gen = QCheck::Gen;
  using A = STM::Internal::Make<careful_alike>;
  using O = STM::Internal::Make<opaque_spec>;
  Gen::gen<cmd> one = Gen::frequency<cmd>({{3, Gen::map(add, Gen::int_range(-1, 2))},
                                           {3, Gen::map(need, Gen::int_range(-1, 3))},
                                           {2, Gen::pure(get())}});
  Gen::gen<std::int64_t> read = Gen::int_range(-1, 5);
  auto observe = [&](const list& cs, QCheck::Random_state& st) {
    obs_list out;
    for (const cmd& c : cs) out.push_back(obs(c, read(st)));
    return out;
  };
  QCheck::Random_state st = QCheck::Random_state::make(2024);
  int explained = 0, all_ok = 0;
  for (int round = 0; round < 400; ++round) {
    const list l = Gen::list_repeat(Gen::int_bound(5)(st), one)(st);
    const list r = Gen::list_repeat(Gen::int_bound(5)(st), one)(st);
    const obs_list ol = observe(l, st), orr = observe(r, st);
    const bool want_obs = reference_obs(ol, 0, orr, 0, 0);
    const bool want_all = reference_all(l, 0, r, 0, 0);
    explained += want_obs;
    all_ok += want_all;
    ASSERT_EQ(M::check_obs({}, ol, orr, 0), want_obs) << round;
    ASSERT_EQ(A::check_obs({}, ol, orr, 0), want_obs) << round;
    ASSERT_EQ(O::check_obs({}, ol, orr, opaque{0}), want_obs) << round;
    ASSERT_EQ(M::all_interleavings_ok({}, l, r, 0), want_all) << round;
    ASSERT_EQ(A::all_interleavings_ok({}, l, r, 0), want_all) << round;
    ASSERT_EQ(O::all_interleavings_ok({}, l, r, opaque{0}), want_all) << round;
  }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(explained, 20);
  EXPECT_LT(explained, 380);
  EXPECT_GT(all_ok, 20);
  EXPECT_LT(all_ok, 380);
}

// After [1] and [2] on either side, (1, 1) is reached with sum 3 twice: last
// 2 (left first), then last 1. Only 2 1 4 3 puts 4 straight after 1, so it
// is the one interleaving that breaks a precondition and the one that
// explains a 4 that read 1. The plain search walks it; the declared one
// skips it as equal to the position already settled with last 2.
TEST_F(Interleavings, CoarseEqualityAnswersOnlyUnderTheDeclaration) {
  using P = STM::Internal::Make<coarse_spec>;
  using D = STM::Internal::Make<coarse_alike>;
  const std::vector<std::int64_t> left = {1, 3}, right = {2, 4};
  auto observed = [](const std::vector<std::int64_t>& cs, std::int64_t read_by_4) {
    std::vector<P::observed> out;
    for (std::int64_t c : cs) out.emplace_back(c, STM::res(STM::int_, c == 4 ? read_by_4 : c));
    return out;
  };
  const auto oleft = observed(left, 0), oright = observed(right, 1);
  EXPECT_FALSE(P::all_interleavings_ok({}, left, right, coarse{}));
  EXPECT_TRUE(P::check_obs({}, oleft, oright, coarse{}));
  // Declared, the promise is broken, and the answers are those of the
  // remembered state.
  EXPECT_TRUE(D::all_interleavings_ok({}, left, right, coarse{}));
  EXPECT_FALSE(D::check_obs({}, oleft, oright, coarse{}));
}

// Twelve commuting adds on each side: C(24, 12) = 2,704,156 interleavings,
// of which none explains the final read. With the declaration, remembering
// the states met at each position keeps the search to a few hundred steps.
TEST_F(Interleavings, CommutingCommandsAreSearchedOnceWhenDeclared) {
  using A = STM::Internal::Make<careful_alike>;
  obs_list l(12, obs(add(1))), r(12, obs(add(1)));
  r.push_back(obs(get(), 0));
  EXPECT_FALSE(A::check_obs({}, l, r, 0));
  EXPECT_LT(counted.postcond, 1000);
  reset_counts();
  EXPECT_TRUE(A::all_interleavings_ok({}, list(12, add(1)), list(12, need(0)), 0));
  EXPECT_LT(counted.precond, 1000);
}

// Without the declaration a state the engine could remember is searched as
// one it cannot: the same calls, every interleaving walked.
TEST_F(Interleavings, PlainSearchRemembersNothing) {
  using A = STM::Internal::Make<careful_alike>;
  using O = STM::Internal::Make<opaque_spec>;
  const list l(4, add(1)), r(4, need(0));
  EXPECT_TRUE(O::all_interleavings_ok({}, l, r, opaque{0}));
  const int opaque_calls = counted.precond;
  reset_counts();
  EXPECT_TRUE(M::all_interleavings_ok({}, l, r, 0));
  EXPECT_EQ(counted.precond, opaque_calls);
  reset_counts();
  EXPECT_TRUE(A::all_interleavings_ok({}, l, r, 0));
  EXPECT_LT(counted.precond, opaque_calls);
}

TEST_F(Interleavings, LongListsNeedNoDeepRecursion) {
  obs_list l;
  for (int i = 0; i < 20000; ++i) l.push_back(obs(add(1)));
  l.push_back(obs(get(), 20000));
  EXPECT_TRUE(M::check_obs({}, l, {}, 0));
  EXPECT_TRUE(M::all_interleavings_ok({}, {}, list(20000, need(0)), 0));
}

}  // namespace interleavings_test
}  // namespace
