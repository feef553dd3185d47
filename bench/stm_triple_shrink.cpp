// Cost of enumerating every candidate of the parallel test's shrinker for
// one failing triple: a prefix and two lists of n commands each, every
// command an integer that shrinks, every candidate checked against every
// interleaving's preconditions. In the standard mode, and in the thorough
// mode (the same candidates, then the removals and the pairs shrunk).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "STM/detail/triple_run.h"
#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/shrink.h"
#include "values/unit.h"

namespace {

/// Adds of an integer to a sum; an add is allowed while the sum stays
/// below a bound no triple here reaches, so every candidate is checked.
template <STM::shrinking Mode>
struct adds {
  using cmd = std::int64_t;
  using state = std::int64_t;
  using sut = int;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::int_bound(9), std::nullopt,
                             QCheck::Shrink::shrinker<cmd>(QCheck::Shrink::int_));
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return std::to_string(c); }
  static state next_state(const cmd& c, const state& s) { return s + c; }
  static sut init_sut() { return 0; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) { return s + c < 1000; }
  static STM::res run(const cmd&, sut&) { return STM::res(STM::unit, Values::unit{}); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

}  // namespace

template <STM::shrinking Mode>
inline constexpr STM::shrinking STM::shrink_mode<adds<Mode>> = Mode;

namespace {

template <STM::shrinking Mode>
void triple_candidates(benchmark::State& st) {
  using S = adds<Mode>;
  const auto n = static_cast<std::size_t>(st.range(0));
  const std::vector<std::int64_t> list(n, 5);
  const STM::detail::typed_triple_t<S> t{list, list, list};
  const auto shrink = STM::detail::triple_shrinker<S>();
  std::size_t offered = 0;
  for (auto _ : st) {
    offered = 0;
    shrink(t)([&](const STM::detail::typed_triple_t<S>&) {
      ++offered;
      return true;
    });
    benchmark::DoNotOptimize(offered);
  }
  st.counters["candidates"] = static_cast<double>(offered);
}

}  // namespace

BENCHMARK(triple_candidates<STM::shrinking::standard>)->Arg(3)->Arg(6);
BENCHMARK(triple_candidates<STM::shrinking::thorough>)->Arg(3)->Arg(6);

BENCHMARK_MAIN();
