// What the ready-made tests know of the run they are part of: the case
// being drawn, for the growing length bound, and the candidates offered so
// far, for the bound on one shrink. The check loop passes neither to the
// arbitrary, so the test's body is wrapped (`with_run_context`) to set a
// context for the thread while the loop runs; the generator and the
// shrinker read it there. A run nested in another (a property that checks
// a test) has its own context and restores the outer one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "STM/test_settings.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"

namespace STM::detail {

/// The state of one run of a wrapped test.
struct run_context {
  /// The cases the run is asked for.
  std::int64_t count = 0;
  /// Inputs drawn so far (discarded ones included).
  std::int64_t drawn = 0;
  /// Shrink candidates offered so far, and when the first was.
  std::int64_t offered = 0;
  std::optional<std::chrono::steady_clock::time_point> shrink_start;
};

/// The context of the run on this thread; null outside a wrapped test.
run_context* current_run() noexcept;

/// `test` whose runs each set a fresh context for their thread.
QCheck::Test::t with_run_context(const QCheck::Test::t& test);

/// The length bound of the next input the current run draws under the
/// longest bound `max` (0: none): `grown_bound` of the case when `grow`
/// and a run is current, `max` otherwise. Counts the draw.
std::int64_t next_length_bound(std::int64_t max, bool grow) noexcept;

/// Whether the current shrink may offer one more candidate under `budget`
/// (counting it); always true outside a wrapped test.
bool within_budget(const shrink_budget& budget);

/// `s` whose candidates stop once the current run's shrink has spent `budget`.
template <class T>
QCheck::Shrink::shrinker<T> budgeted(QCheck::Shrink::shrinker<T> s, shrink_budget budget) {
  return [s = std::move(s), budget](const T& x) -> QCheck::Iter::iter<T> {
    return [candidates = s(x), budget](QCheck::Iter::consumer<T> k) {
      return candidates([&](const T& c) { return within_budget(budget) && k(c); });
    };
  };
}

}  // namespace STM::detail
