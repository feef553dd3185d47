// What the parallel test of two lists (parallel.cpp) and of more
// (parallel_lists.cpp) share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "STM/detail/spec_table.h"
#include "STM/detail/triple_run.h"
#include "STM/test_settings.h"
#include "qcheck/gen.h"
#include "qcheck/test.h"

namespace STM {
// Named only, so that this header stays below "STM/parallel.h", whose test
// (parallel.cpp) includes it.
struct parallel_options;
}  // namespace STM

namespace STM::detail {

/// Runs abandoned since the test last drew a case: shrinking a case that
/// timed out stops running candidates once `max_abandoned_runs` are left
/// behind, each holding threads and a system.
struct abandoned_runs {
  std::atomic<int> count{0};
};

/// `drawn`, forgetting the runs abandoned so far at each case it draws: the
/// runs abandoned while shrinking the last case no longer count against a
/// fresh one.
template <class T>
QCheck::Gen::gen<T> fresh_cases(QCheck::Gen::gen<T> drawn,
                                std::shared_ptr<abandoned_runs> abandoned) {
  return [drawn = std::move(drawn), abandoned = std::move(abandoned)](QCheck::Random_state& st) {
    abandoned->count.store(0);
    return drawn(st);
  };
}

/// The steps a search may take: STM_MAX_SEARCH_STEPS when set, else
/// `max_search_steps`. `Exn::Invalid_argument` when it is not a positive
/// integer.
std::uint64_t search_steps();

/// A run that timed out: rethrown as it is while fewer than
/// `max_abandoned_runs` runs of the case have been abandoned (or when
/// `abandoned` is null), else with a note that shrinking runs no further
/// candidate.
[[noreturn]] void rethrow_timeout(const Parallel_timeout& e, abandoned_runs* abandoned);

/// The parallel test over `opts.threads` lists (options already checked).
QCheck::Test::t parallel_lists_test(const erased_spec& spec, std::int64_t count, std::string name,
                                    const parallel_options& opts, const shrink_options& shrink);

}  // namespace STM::detail
