// Cost of the engine's searches over interleavings: all_interleavings_ok and
// check_obs after a prefix of 20 commands, with two lists of n commands each
// (n = 10 gives C(20, 10) = 184,756 interleavings), for two models, each
// searched plain (every interleaving walked, the default) and declared
// (`STM::equal_states_behave_alike`, settled states remembered):
//  - counter: commands add to an integer, so orders of the same commands
//    meet again in equal states;
//  - history: the state is the list of commands done, so no two orders meet
//    again; the declared search tries to recognise states and gives up.
// Each search is made to visit every interleaving: all preconditions hold
// (all_interleavings_ok), or no interleaving explains the last result
// (check_obs); "found" is a check_obs that succeeds on the first path.
//
// Then the search over orders of several lists (some_order_explains) on a
// history of three threads of n calls each (n = 4: 3 x 4 calls, 34,650
// orders), every order tried (no order explains the last read), for both
// models, plain and declared, with and without the real-time condition (the
// calls all overlap, so real time rules nothing out); and on two lists of n,
// beside check_obs on the same lists without a prefix.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/detail/linearize.h"
#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "values/unit.h"

namespace {

struct cmd {
  bool read = false;  // a read returns the model's value; otherwise add n
  std::int64_t n = 1;
};

struct sut {
  std::int64_t value = 0;
};

std::int64_t value_of(std::int64_t s) {
  return s;
}

struct history {
  std::vector<std::int64_t> done;
  friend auto operator<=>(const history&, const history&) = default;
};
std::int64_t value_of(const history& h) {
  std::int64_t v = 0;
  for (std::int64_t x : h.done) v += x;
  return v;
}

std::int64_t step(std::int64_t s, const cmd& c) {
  return c.read ? s : s + c.n;
}
history step(history h, const cmd& c) {
  if (!c.read) h.done.push_back(c.n);
  return h;
}

/// `Alike` only tells the declaration below apart.
template <class State, bool Alike>
struct spec {
  using cmd = ::cmd;
  using state = State;
  using sut = ::sut;
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::pure(cmd{}));
  }
  static state init_state() { return state{}; }
  static std::string show_cmd(const cmd& c) { return c.read ? "read" : "add"; }
  static state next_state(const cmd& c, const state& s) { return step(s, c); }
  static sut init_sut() { return sut{}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) { return c.read || value_of(s) >= 0; }
  static STM::res run(const cmd& c, sut& x) {
    if (c.read) return STM::res(STM::int_, x.value);
    x.value += c.n;
    return STM::res(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (!c.read) return true;
    const std::int64_t* got = r.get<std::int64_t>(STM::int_);
    return got != nullptr && *got == value_of(s);
  }
};

}  // namespace

template <class State>
inline constexpr bool STM::equal_states_behave_alike<spec<State, true>> = true;

namespace {

template <class State, bool Alike>
struct inputs {
  using M = STM::Internal::Make<spec<State, Alike>>;
  std::vector<cmd> prefix, left, right;
  std::vector<typename M::observed> oprefix, oleft, oright;

  explicit inputs(std::size_t n, bool explainable) {
    prefix.assign(20, cmd{false, 1});
    left.assign(n, cmd{false, 1});
    right.assign(n, cmd{false, 2});
    std::int64_t v = 0;
    for (const cmd& c : prefix) {
      oprefix.emplace_back(c, STM::res(STM::unit, Values::unit{}));
      v += c.n;
    }
    for (const cmd& c : left) oleft.emplace_back(c, STM::res(STM::unit, Values::unit{}));
    for (const cmd& c : right) oright.emplace_back(c, STM::res(STM::unit, Values::unit{}));
    // The last read sees everything (explainable) or one more than that.
    const std::int64_t total = v + static_cast<std::int64_t>(n) * 3;
    oright.emplace_back(cmd{true, 0}, STM::res(STM::int_, explainable ? total : total + 1));
  }
};

template <class State, bool Alike>
void all_interleavings(benchmark::State& st) {
  const inputs<State, Alike> in(static_cast<std::size_t>(st.range(0)), true);
  for (auto _ : st) {
    bool ok = inputs<State, Alike>::M::all_interleavings_ok(in.prefix, in.left, in.right, State{});
    benchmark::DoNotOptimize(ok);
    if (!ok) st.SkipWithError("unexpected false");
  }
}

template <class State, bool Alike>
void check_obs_rejected(benchmark::State& st) {
  const inputs<State, Alike> in(static_cast<std::size_t>(st.range(0)), false);
  for (auto _ : st) {
    bool ok = inputs<State, Alike>::M::check_obs(in.oprefix, in.oleft, in.oright, State{});
    benchmark::DoNotOptimize(ok);
    if (ok) st.SkipWithError("unexpected true");
  }
}

template <class State, bool Alike>
void check_obs_found(benchmark::State& st) {
  const inputs<State, Alike> in(static_cast<std::size_t>(st.range(0)), true);
  for (auto _ : st) {
    bool ok = inputs<State, Alike>::M::check_obs(in.oprefix, in.oleft, in.oright, State{});
    benchmark::DoNotOptimize(ok);
    if (!ok) st.SkipWithError("unexpected false");
  }
}

/// `lists` lists of n calls after no prefix: adds of 1, the last call of
/// the last list a read of one more than the total; every call overlapping
/// every other in time.
template <class State, bool Alike>
struct history_inputs {
  using observed = std::pair<cmd, STM::res>;
  std::vector<std::vector<observed>> lists;
  std::vector<std::vector<STM::detail::call_time>> times;

  history_inputs(std::size_t n_lists, std::size_t n) {
    lists.assign(n_lists,
                 std::vector<observed>(n, {cmd{false, 1}, STM::res(STM::unit, Values::unit{})}));
    const auto total = static_cast<std::int64_t>(n_lists * n - 1);
    lists.back().back() = {cmd{true, 0}, STM::res(STM::int_, total + 1)};
    times.assign(n_lists, std::vector<STM::detail::call_time>(n, {0, 1000}));
  }
  STM::detail::order_verdict judge(bool real_time) const {
    std::vector<STM::detail::observed_span> spans;
    for (const auto& l : lists) spans.push_back(STM::detail::span_of(l, false));
    const State init{};
    return STM::detail::some_order_explains(STM::detail::erased_spec_of<spec<State, Alike>>::table,
                                            {}, spans, &init, real_time ? &times : nullptr);
  }
};

template <class State, bool Alike, bool Real_time>
void three_lists_rejected(benchmark::State& st) {
  const history_inputs<State, Alike> in(3, static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    const STM::detail::order_verdict v = in.judge(Real_time);
    benchmark::DoNotOptimize(v);
    if (v != STM::detail::order_verdict::unexplained) st.SkipWithError("not unexplained");
  }
}

template <class State, bool Alike>
void two_lists_rejected(benchmark::State& st) {
  const history_inputs<State, Alike> in(2, static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    const STM::detail::order_verdict v = in.judge(false);
    benchmark::DoNotOptimize(v);
    if (v != STM::detail::order_verdict::unexplained) st.SkipWithError("not unexplained");
  }
}

template <class State, bool Alike>
void two_lists_check_obs(benchmark::State& st) {
  const history_inputs<State, Alike> in(2, static_cast<std::size_t>(st.range(0)));
  using M = STM::Internal::Make<spec<State, Alike>>;
  for (auto _ : st) {
    const bool ok = M::check_obs({}, in.lists[0], in.lists[1], State{});
    benchmark::DoNotOptimize(ok);
    if (ok) st.SkipWithError("unexpected true");
  }
}

#define STM_LENGTHS ->Arg(4)->Arg(7)->Arg(10)->Unit(benchmark::kMillisecond)

BENCHMARK(all_interleavings<std::int64_t, false>) STM_LENGTHS;
BENCHMARK(all_interleavings<std::int64_t, true>) STM_LENGTHS;
BENCHMARK(all_interleavings<history, false>) STM_LENGTHS;
BENCHMARK(all_interleavings<history, true>) STM_LENGTHS;
BENCHMARK(check_obs_rejected<std::int64_t, false>) STM_LENGTHS;
BENCHMARK(check_obs_rejected<std::int64_t, true>) STM_LENGTHS;
BENCHMARK(check_obs_rejected<history, false>) STM_LENGTHS;
BENCHMARK(check_obs_rejected<history, true>) STM_LENGTHS;
BENCHMARK(check_obs_found<std::int64_t, false>) STM_LENGTHS;
BENCHMARK(check_obs_found<std::int64_t, true>) STM_LENGTHS;
BENCHMARK(check_obs_found<history, false>) STM_LENGTHS;
BENCHMARK(check_obs_found<history, true>) STM_LENGTHS;

#define STM_HISTORY ->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)

BENCHMARK(three_lists_rejected<std::int64_t, false, false>) STM_HISTORY;
BENCHMARK(three_lists_rejected<std::int64_t, true, false>) STM_HISTORY;
BENCHMARK(three_lists_rejected<std::int64_t, false, true>) STM_HISTORY;
BENCHMARK(three_lists_rejected<std::int64_t, true, true>) STM_HISTORY;
BENCHMARK(three_lists_rejected<history, false, false>) STM_HISTORY;
BENCHMARK(three_lists_rejected<history, true, false>) STM_HISTORY;
BENCHMARK(two_lists_rejected<std::int64_t, false>) STM_LENGTHS;
BENCHMARK(two_lists_check_obs<std::int64_t, false>) STM_LENGTHS;
BENCHMARK(two_lists_rejected<history, false>) STM_LENGTHS;
BENCHMARK(two_lists_check_obs<history, false>) STM_LENGTHS;

}  // namespace

BENCHMARK_MAIN();
