// The engine of command lists run on more than two threads over the table
// of a specification, compiled once in the library: a prefix run first, then
// n lists (one per thread) side by side. Generation, printing, shrinking and
// one run, with the searches of "STM/detail/linearize.h". The triple
// ("STM/detail/triple_engine.h") stays the form of two lists.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/linearize.h"  // IWYU pragma: export
#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "STM/test_settings.h"
#include "qcheck/gen.h"
#include "qcheck/shrink.h"
#include "values/duration.h"

namespace STM::detail {

/// A prefix and the lists run side by side after it, one per thread.
struct erased_lists {
  erased_list prefix;
  std::vector<erased_list> lists;
};

/// Lists drawn from the initial state by the table's `arb_cmd`: the prefix
/// length (0 .. seq_len), the prefix commands, the parallel length n
/// (threads .. threads x par_len), then the lists in order, each of n /
/// threads commands, the last n % threads of them one more, each drawn
/// state by state from the state after the prefix.
QCheck::Gen::gen<erased_lists> lists_gen(const erased_spec& spec, std::int64_t threads,
                                         std::int64_t seq_len, std::int64_t par_len);

/// The prefix above the lists in columns, by `show_cmd`.
std::string print_lists(const erased_spec& spec, const erased_lists& l);

/// Whether every order of the lists after the prefix respects the
/// preconditions from the initial state (`all_orders_ok`, unbounded).
bool lists_valid(const erased_spec& spec, const erased_lists& l);

/// The candidates for failing lists, each offered only when `lists_valid`:
/// commands removed from the prefix; the first command of each list in turn
/// moved to the end of the prefix; commands removed from each list in turn;
/// then, when `arb_cmd` of the initial state shrinks, single commands of the
/// prefix and of each list shrunk (the lists from the state after the
/// prefix). In the thorough `mode`, then for the prefix and each list in
/// turn the thorough removals, then two commands of each list shrunk at once.
QCheck::Shrink::shrinker<erased_lists> lists_shrinker(const erased_spec& spec, shrinking mode);

/// The commands of a run with their results and, for each list, when each
/// call began and ended (nanoseconds since the threads were released).
struct lists_observation {
  erased_trace prefix;
  std::vector<erased_trace> lists;
  std::vector<std::vector<call_time>> times;
};

/// One run of `l`: a fresh system, the prefix then each list on a thread of
/// its own, all released together, then `cleanup`. An exception escaping
/// `run` becomes the command's result, an `STM::exn` value.
/// `Parallel_timeout` when the commands did not finish within `limit`: the
/// system is then abandoned with the threads, which own what they touch.
lists_observation run_lists(const erased_spec& spec, const erased_lists& l,
                            std::chrono::milliseconds limit);

/// The message of an unexplained run: the lists in columns with each
/// command's result, the verdict (saying whether real time was required)
/// and the replay line. When the prefix's own results already break the
/// model, the prefix as a failing sequence instead.
std::string lists_failure_message(const erased_spec& spec, const lists_observation& o,
                                  bool real_time, std::int64_t run, std::int64_t repeat);

}  // namespace STM::detail
