// The searches over orders of several lists: on drawn histories of two to
// four lists they answer as their definitions do; on three lists, the
// orders they accept and reject, with and without real time; the budget
// gives "inconclusive", never "explained"; and with a declaration that equal
// states behave alike the search is memoised.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/interleavings.h"
#include "STM/detail/linearize.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "values/unit.h"

namespace {
namespace orders_test {

// An account: add n, take one (only when something is there), read the
// balance. Reads are judged; `steps` counts the judgements.
struct account_spec {
  enum class op : char { add, take, get };
  struct cmd {
    op o = op::get;
    std::int64_t n = 0;
  };
  using state = std::int64_t;
  struct sut {};
  static inline std::int64_t judged = 0;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::oneofl<cmd>({{op::add, 1}, {op::add, 2}, {op::take, 0}}));
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return std::to_string(static_cast<int>(c.o)); }
  static state next_state(const cmd& c, const state& s) {
    return c.o == op::add ? s + c.n : c.o == op::take ? s - 1 : s;
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) { return c.o != op::take || s > 0; }
  static STM::res run(const cmd&, sut&) { return STM::res(STM::unit, Values::unit{}); }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    ++judged;
    if (c.o != op::get) return true;
    const std::int64_t* v = r.get<std::int64_t>(STM::int_);
    return v != nullptr && *v == s;
  }
};
// The same model, declared to have states that behave alike when equal.
struct account_alike : account_spec {};

}  // namespace orders_test
}  // namespace

template <>
inline constexpr bool STM::equal_states_behave_alike<orders_test::account_alike> = true;

namespace {
namespace orders_test {

using cmd = account_spec::cmd;
using op = account_spec::op;
using observed = std::pair<cmd, STM::res>;
using STM::detail::call_time;
using STM::detail::order_verdict;

STM::res unit() {
  return STM::res(STM::unit, Values::unit{});
}
observed add(std::int64_t n) {
  return {cmd{op::add, n}, unit()};
}
observed take() {
  return {cmd{op::take, 0}, unit()};
}
observed get(std::int64_t v) {
  return {cmd{op::get, 0}, STM::res(STM::int_, v)};
}

std::vector<cmd> cmds_of(const std::vector<observed>& l) {
  std::vector<cmd> out;
  for (const observed& o : l) out.push_back(o.first);
  return out;
}

template <class S>
const STM::detail::erased_spec& table() {
  return STM::detail::erased_spec_of<S>::table;
}

template <class S>
order_verdict explains(const std::vector<observed>& prefix,
                       const std::vector<std::vector<observed>>& lists,
                       const std::vector<std::vector<call_time>>* times = nullptr,
                       std::uint64_t max_steps = STM::detail::unbounded_steps) {
  std::vector<STM::detail::observed_span> spans;
  for (const auto& l : lists) spans.push_back(STM::detail::span_of(l, false));
  const std::int64_t init = 0;
  return STM::detail::some_order_explains(table<S>(), STM::detail::span_of(prefix, false), spans,
                                          &init, times, max_steps);
}

template <class S>
bool all_ok(const std::vector<cmd>& prefix, const std::vector<std::vector<cmd>>& lists) {
  std::vector<STM::detail::cmd_span> spans;
  for (const auto& l : lists) spans.push_back(STM::detail::span_of(l, false));
  const std::int64_t init = 0;
  return STM::detail::all_orders_ok(table<S>(), STM::detail::span_of(prefix, false), spans, &init);
}

/// Up to `max` commands, reads among them, their results still to be set.
std::vector<observed> draw_cmds(QCheck::Random_state& st, std::int64_t max) {
  std::vector<observed> out;
  const std::int64_t n = QCheck::Gen::int_bound(max)(st);
  for (std::int64_t k = 0; k < n; ++k) {
    switch (QCheck::Gen::int_bound(3)(st)) {
      case 0:
        out.push_back(add(1));
        break;
      case 1:
        out.push_back(add(2));
        break;
      case 2:
        out.push_back(take());
        break;
      default:
        out.push_back(get(0));
    }
  }
  return out;
}

/// A history of 2 to 4 lists after a prefix as a run could show it: the
/// commands drawn (the more lists, the shorter), then the reads given the
/// balances of one order drawn at random; half of the time one read is
/// then off by one, which some other order may or may not explain.
struct history {
  std::vector<observed> prefix;
  std::vector<std::vector<observed>> lists;
};
history draw_history(QCheck::Random_state& st) {
  const std::int64_t k = 2 + QCheck::Gen::int_bound(2)(st);
  history h{draw_cmds(st, 2), {}};
  for (std::int64_t i = 0; i < k; ++i) h.lists.push_back(draw_cmds(st, 6 - k));
  std::int64_t balance = 0;
  std::vector<observed*> reads;
  auto play = [&](observed& o) {
    const cmd& c = o.first;
    if (c.o == op::get) {
      o.second = STM::res(STM::int_, balance);
      reads.push_back(&o);
    } else {
      balance = account_spec::next_state(c, balance);
    }
  };
  for (observed& o : h.prefix) play(o);
  std::vector<std::size_t> at(h.lists.size(), 0);
  for (;;) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < h.lists.size(); ++i)
      if (at[i] < h.lists[i].size()) open.push_back(i);
    if (open.empty()) break;
    const std::size_t i = open[static_cast<std::size_t>(
        QCheck::Gen::int_bound(static_cast<std::int64_t>(open.size()) - 1)(st))];
    play(h.lists[i][at[i]++]);
  }
  if (!reads.empty() && QCheck::Gen::bool_()(st)) {
    observed& o = *reads[static_cast<std::size_t>(
        QCheck::Gen::int_bound(static_cast<std::int64_t>(reads.size()) - 1)(st))];
    const std::int64_t v = *o.second.get<std::int64_t>(STM::int_);
    o.second = STM::res(STM::int_, QCheck::Gen::bool_()(st) ? v + 1 : v - 1);
  }
  return h;
}

// The answers straight from their definitions, over the account itself:
// every order tried, recursively, nothing remembered.
bool every_order_ok(std::int64_t s, const std::vector<std::vector<observed>>& lists,
                    std::vector<std::size_t>& at) {
  for (std::size_t k = 0; k < lists.size(); ++k) {
    if (at[k] == lists[k].size()) continue;
    const cmd& c = lists[k][at[k]].first;
    if (!account_spec::precond(c, s)) return false;
    ++at[k];
    const bool ok = every_order_ok(account_spec::next_state(c, s), lists, at);
    --at[k];
    if (!ok) return false;
  }
  return true;
}
bool some_order_fits(std::int64_t s, const std::vector<std::vector<observed>>& lists,
                     std::vector<std::size_t>& at) {
  bool placed_all = true;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    if (at[k] == lists[k].size()) continue;
    placed_all = false;
    const auto& [c, r] = lists[k][at[k]];
    if (!account_spec::postcond(c, s, r)) continue;
    ++at[k];
    const bool ok = some_order_fits(account_spec::next_state(c, s), lists, at);
    --at[k];
    if (ok) return true;
  }
  return placed_all;
}

// On drawn histories of two to four lists the searches, plain and memoised,
// give the answers of the definitions; on two lists the interleaving
// searches give them too.
TEST(Orders, OnDrawnHistoriesTheyAnswerAsTheDefinitions) {
  QCheck::Random_state st = QCheck::Random_state::make(7);
  int explained = 0, valid = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const history h = draw_history(st);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(h.lists.size()) +
                 " lists");
    std::int64_t s = 0;
    bool prefix_ok = true, prefix_fits = true;
    for (const auto& [c, r] : h.prefix) {
      prefix_ok = prefix_ok && account_spec::precond(c, s);
      prefix_fits = prefix_fits && account_spec::postcond(c, s, r);
      s = account_spec::next_state(c, s);
    }
    std::vector<std::size_t> at(h.lists.size(), 0);
    const bool ok = prefix_ok && every_order_ok(s, h.lists, at);
    std::vector<std::vector<cmd>> cmds;
    for (const auto& l : h.lists) cmds.push_back(cmds_of(l));
    EXPECT_EQ(all_ok<account_spec>(cmds_of(h.prefix), cmds), ok);
    EXPECT_EQ(all_ok<account_alike>(cmds_of(h.prefix), cmds), ok);
    valid += ok;
    if (!ok) continue;
    const bool fits = prefix_fits && some_order_fits(s, h.lists, at);
    const order_verdict want = fits ? order_verdict::explained : order_verdict::unexplained;
    EXPECT_EQ(explains<account_spec>(h.prefix, h.lists), want);
    EXPECT_EQ(explains<account_alike>(h.prefix, h.lists), want);
    if (h.lists.size() == 2) {
      const std::int64_t init = 0;
      EXPECT_EQ(STM::detail::all_interleavings_ok(table<account_alike>(),
                                                  STM::detail::span_of(cmds_of(h.prefix), false),
                                                  STM::detail::span_of(cmds[0], false),
                                                  STM::detail::span_of(cmds[1], false), &init),
                ok);
      EXPECT_EQ(STM::detail::check_obs(table<account_spec>(), STM::detail::span_of(h.prefix, false),
                                       STM::detail::span_of(h.lists[0], false),
                                       STM::detail::span_of(h.lists[1], false), &init),
                fits);
    }
    explained += fits;
  }
  // Both answers come up often enough for the comparison to mean something.
  EXPECT_GT(valid, 150);
  EXPECT_GT(explained, 60);
  EXPECT_LT(explained, valid - 60);
}

TEST(Orders, ThreeListsOrdersAcceptedAndRejected) {
  struct order_case {
    const char* what;
    std::vector<observed> prefix;
    std::vector<std::vector<observed>> lists;
    order_verdict want;
  };
  const order_case cases[] = {
      {"all empty", {}, {{}, {}, {}}, order_verdict::explained},
      {"a read after two adds", {}, {{add(1)}, {add(2)}, {get(3)}}, order_verdict::explained},
      {"a read between them", {}, {{add(1)}, {add(2)}, {get(2)}}, order_verdict::explained},
      {"no order gives 4", {}, {{add(1)}, {add(2)}, {get(4)}}, order_verdict::unexplained},
      // Each read alone is explained; the three together need 1 before 2.
      {"reads that disagree",
       {},
       {{add(1), get(1)}, {add(1), get(2)}, {get(1), get(0)}},
       order_verdict::unexplained},
      {"list order is kept",
       {},
       {{get(0), add(1)}, {get(1)}, {add(1), get(1)}},
       order_verdict::explained},
      {"the prefix counts", {add(2)}, {{take()}, {take()}, {get(0)}}, order_verdict::explained},
      {"a prefix result that fails", {get(5)}, {{}, {}, {}}, order_verdict::unexplained},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(explains<account_spec>(c.prefix, c.lists), c.want);
    EXPECT_EQ(explains<account_alike>(c.prefix, c.lists), c.want);
  }
}

TEST(Orders, EveryOrderMustRespectThePreconditions) {
  const cmd a1{op::add, 1}, t{op::take, 0};
  struct valid_case {
    const char* what;
    std::vector<cmd> prefix;
    std::vector<std::vector<cmd>> lists;
    bool want;
  };
  const valid_case cases[] = {
      {"one take per add", {a1}, {{t}, {a1}, {}}, true},
      {"two takes may both come first", {a1}, {{t}, {t}, {a1}}, false},
      {"the last of three lists counts", {a1, a1}, {{t}, {t}, {t}}, false},
      {"list order keeps a take after its add", {}, {{a1, t}, {a1, t}, {a1, t}}, true},
      {"a prefix that breaks one", {t}, {{}, {}, {}}, false},
  };
  for (const valid_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(all_ok<account_spec>(c.prefix, c.lists), c.want);
    EXPECT_EQ(all_ok<account_alike>(c.prefix, c.lists), c.want);
  }
}

TEST(Orders, RealTimeRulesOutOrdersThatPutALaterCallFirst) {
  // List 2 read 0 after list 1's add had returned: explained only when the
  // read may go first, which real time forbids; calls that overlap may go
  // in either order.
  const std::vector<std::vector<observed>> lists{{add(1)}, {get(0)}, {}};
  const std::vector<std::vector<call_time>> apart{{{0, 10}}, {{20, 30}}, {}};
  const std::vector<std::vector<call_time>> overlapping{{{0, 25}}, {{20, 30}}, {}};
  EXPECT_EQ(explains<account_spec>({}, lists), order_verdict::explained);
  EXPECT_EQ(explains<account_spec>({}, lists, &apart), order_verdict::unexplained);
  EXPECT_EQ(explains<account_alike>({}, lists, &apart), order_verdict::unexplained);
  EXPECT_EQ(explains<account_spec>({}, lists, &overlapping), order_verdict::explained);
  // A result that real time makes the only order: a read of 1 after the add.
  const std::vector<std::vector<observed>> after{{add(1)}, {get(1)}, {}};
  EXPECT_EQ(explains<account_alike>({}, after, &apart), order_verdict::explained);
}

TEST(Orders, AnExhaustedBudgetIsInconclusiveNeverExplained) {
  // Twelve adds and a read no order explains: every order is tried.
  const std::vector<std::vector<observed>> lists{{add(1), add(1), add(1), add(1)},
                                                 {add(1), add(1), add(1), add(1)},
                                                 {add(1), add(1), add(1), get(99)}};
  EXPECT_EQ(explains<account_spec>({}, lists), order_verdict::unexplained);
  EXPECT_EQ(explains<account_spec>({}, lists, nullptr, 50), order_verdict::inconclusive);
  EXPECT_EQ(explains<account_alike>({}, lists, nullptr, 5), order_verdict::inconclusive);
  // An explained history found within the budget stays explained.
  const std::vector<std::vector<observed>> fine{{add(1)}, {add(1)}, {get(2)}};
  EXPECT_EQ(explains<account_spec>({}, fine, nullptr, 3), order_verdict::explained);
  // The preconditions' search throws instead.
  std::vector<std::vector<cmd>> cmds;
  for (const auto& l : lists) cmds.push_back(cmds_of(l));
  std::vector<STM::detail::cmd_span> spans;
  for (const auto& l : cmds) spans.push_back(STM::detail::span_of(l, false));
  const std::int64_t init = 0;
  EXPECT_THROW(STM::detail::all_orders_ok(table<account_spec>(), {}, spans, &init, 10),
               STM::detail::too_many_steps);
}

TEST(Orders, DeclaredStatesMemoiseTheSearch) {
  // Adds commute, so orders of the same calls meet in equal states: the
  // memoised search judges each (calls placed, state) once, the plain one
  // every order (34,650 of them here).
  const std::vector<std::vector<observed>> lists{{add(1), add(1), add(1), add(1)},
                                                 {add(1), add(1), add(1), add(1)},
                                                 {add(1), add(1), add(1), get(99)}};
  account_spec::judged = 0;
  EXPECT_EQ(explains<account_spec>({}, lists), order_verdict::unexplained);
  const std::int64_t plain = account_spec::judged;
  account_spec::judged = 0;
  EXPECT_EQ(explains<account_alike>({}, lists), order_verdict::unexplained);
  const std::int64_t memoised = account_spec::judged;
  EXPECT_GT(plain, 34650);
  // At most one judgement per list at each of the 5 x 5 x 5 points.
  EXPECT_LE(memoised, 3 * 125);
}

}  // namespace orders_test
}  // namespace
