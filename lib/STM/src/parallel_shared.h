// What the parallel test of two lists (parallel.cpp) and of more
// (parallel_lists.cpp) share: the property of a case and what its cases
// share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "STM/detail/lists_engine.h"
#include "STM/detail/parallel_timeout.h"
#include "STM/detail/spec_table.h"
#include "STM/parallel_options.h"
#include "STM/test_settings.h"
#include "qcheck/gen.h"
#include "qcheck/test.h"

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

struct exhaustive_tally;
class picture_sink;

/// What the property of a case shares with the other cases of its test;
/// each may be null.
struct case_context {
  abandoned_runs* abandoned = nullptr;
  exhaustive_tally* tally = nullptr;
  picture_sink* pictures = nullptr;
};

/// The parallel test's property of one case, `l` named as `names` says:
/// every order of the lists must respect the preconditions (else the case
/// is discarded), then each of `opts.repeat` runs (or each schedule of the
/// controlled mode) must be explained by some order of its calls, else the
/// user failure shows the run. A search out of budget errors the test.
bool lists_prop(const erased_spec& spec, const erased_lists& l, list_names names,
                const parallel_options& opts, const case_context& context);

/// What a parallel test's cases share, made for `opts`: the abandoned runs,
/// and as the options ask the exhaustive search's tally and the pictures.
struct test_extras {
  explicit test_extras(const parallel_options& opts);
  case_context context() const { return {abandoned.get(), tally.get(), pictures.get()}; }
  /// `test` writing the pictures and claiming what the exhaustive search
  /// covered, when `opts` asks for them.
  QCheck::Test::t wrap(QCheck::Test::t test, const parallel_options& opts, list_names names) const;

  std::shared_ptr<abandoned_runs> abandoned;
  std::shared_ptr<exhaustive_tally> tally;
  std::shared_ptr<picture_sink> pictures;
  std::string pictures_dir;
};

/// The parallel test over `opts.threads` lists (options already checked).
QCheck::Test::t parallel_lists_test(const erased_spec& spec, std::int64_t count, std::string name,
                                    const parallel_options& opts, const shrink_options& shrink);

}  // namespace STM::detail
