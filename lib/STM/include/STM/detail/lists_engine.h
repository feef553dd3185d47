// The engine of command lists run on several threads over the table of a
// specification, compiled once in the library: a prefix run first, then n
// lists (one per thread) side by side. Generation, printing, shrinking and
// one run, with the searches of "STM/detail/linearize.h". The triple
// ("STM/detail/triple_engine.h") is the form of two lists that the typed
// tests use: it is drawn and shrunk by the walks here, through adapters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/linearize.h"  // IWYU pragma: export
#include "STM/detail/parallel_timeout.h"
#include "STM/detail/sequence_engine.h"
#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "STM/test_settings.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "values/duration.h"
#include "values/function_ref.h"

namespace STM::detail {

/// A prefix and the lists run side by side after it, one per thread.
struct erased_lists {
  erased_list prefix;
  std::vector<erased_list> lists;
};

/// The sources of the prefix and of each list; there are as many lists as
/// list sources.
struct lists_sources {
  arb_source prefix;
  std::vector<arb_source> lists;
};

/// The table's `arb_cmd` for the prefix and `lists` lists.
lists_sources spec_sources(const erased_spec& spec, std::size_t lists);

/// Lists drawn from the initial state: the prefix length (0 .. seq_len),
/// the prefix commands, the parallel length n (k .. k x par_len, saturating,
/// for k lists), then the lists in order, each of n / k commands, the last
/// n % k of them one more; each list drawn state by state from its source,
/// the lists from the state after the prefix.
QCheck::Gen::gen<erased_lists> lists_gen(const erased_spec& spec, std::int64_t seq_len,
                                         std::int64_t par_len, lists_sources sources);
/// `lists_gen` of `threads` lists by the table's `arb_cmd`.
QCheck::Gen::gen<erased_lists> lists_gen(const erased_spec& spec, std::int64_t threads,
                                         std::int64_t seq_len, std::int64_t par_len);

/// The prefix above the lists in columns, by `show_cmd`.
std::string print_lists(const erased_spec& spec, const erased_lists& l);

/// Whether every order of the lists after the prefix respects the
/// preconditions from the initial state (unbounded; two lists by
/// `all_interleavings_ok`, more by `all_orders_ok`).
bool lists_valid(const erased_spec& spec, const erased_lists& l);

/// The standard candidates for failing lists, each offered only when
/// `lists_valid`: commands removed from the prefix; the first command of
/// each list in turn moved to the end of the prefix; commands removed from
/// each list in turn; then, when `arb_cmd` of the initial state shrinks,
/// single commands of the prefix and of each list shrunk by the arbitrary of
/// their source in the state before them (the lists from the state after
/// the prefix; a prefix whose precondition fails ends these candidates).
/// `Exn::Invalid_argument` when a case has not one list per list source.
QCheck::Shrink::shrinker<erased_lists> shrink_lists(const erased_spec& spec, lists_sources sources);

/// The candidates the thorough mode adds after the standard ones: for the
/// prefix and each list in turn the thorough removals
/// (`Internal::thorough_removals`), then, when `arb_cmd` of the initial state
/// shrinks, for each in turn two commands shrunk at once
/// (`Internal::thorough_pair_shrinks`), each by the shrinker of `arb_cmd` in
/// the state its list reaches before it (a `next_state` that throws leaves
/// the shrinker). Each offered only when `lists_valid`.
QCheck::Shrink::shrinker<erased_lists> thorough_lists_candidates(const erased_spec& spec);

/// `shrink_lists` of `threads` lists by the table's `arb_cmd`, followed in
/// the thorough `mode` by `thorough_lists_candidates`.
QCheck::Shrink::shrinker<erased_lists> lists_shrinker(const erased_spec& spec, std::size_t threads,
                                                      shrinking mode);

/// The commands of a run with their results and, when the run was timed,
/// for each list when each call began and ended (nanoseconds since the
/// threads were released).
struct lists_observation {
  erased_trace prefix;
  std::vector<erased_trace> lists;
  std::vector<std::vector<call_time>> times;
};

/// How the texts of a run name its lists: "list 1", "list 2" and so on, or,
/// for the triple of the two-list test, "left" and "right" with the
/// triple's own wording.
enum class list_names : unsigned char { numbered, triple };

/// The name of list `k` (0-based) in the texts: "list 3", "left", "right".
std::string list_name(std::size_t k, list_names names);
/// The lists as a whole in the texts: "the two lists", "the 3 lists".
std::string lists_phrase(std::size_t n, list_names names);
/// The verdict on results that no order of `n` lists explains, "no
/// interleaving of the two columns explains these results" for the triple.
std::string unexplained_words(std::size_t n, bool real_time, list_names names);
/// The case the texts speak of: "this triple", "these lists".
std::string case_phrase(list_names names);

/// What a run records beside the results and how its texts word it.
struct lists_run_options {
  /// Whether each call's begin and end are measured (`lists_observation::times`).
  bool timed = true;
  list_names names = list_names::numbered;
};

/// One run of `l`: a fresh system, the prefix then each list on a thread of
/// its own, all released together, then `cleanup`. An exception escaping
/// `run` becomes the command's result, an `STM::exn` value.
/// `Parallel_timeout` when the commands did not finish within `limit`: the
/// system is then abandoned with the threads, which own what they touch.
lists_observation run_lists(const erased_spec& spec, erased_lists l,
                            std::chrono::milliseconds limit, lists_run_options options = {});

/// The message of an unexplained run: the lists in columns with each
/// command's result, the verdict (saying whether real time was required,
/// when the times are shown) and the replay line. When the prefix's own
/// results already break the model, the prefix as a failing sequence
/// instead. Without a replay line it ends with the verdict, without a
/// newline.
std::string lists_failure_message(const erased_spec& spec, const lists_observation& o,
                                  bool real_time, std::int64_t run, std::int64_t repeat,
                                  list_names names = list_names::numbered);

/// The verdict of that message alone, on one line: that the prefix's own
/// results break the model, or that no order explains the results.
std::string lists_verdict(const erased_spec& spec, const lists_observation& o, bool real_time,
                          std::int64_t run, std::int64_t repeat,
                          list_names names = list_names::numbered);

/// Offers to `k` the lists with one command of `cmds` replaced by one of the
/// candidates of `source`'s arbitrary in the state before it, front to back
/// from `state`, stopping at the first command whose precondition fails;
/// `next_state` failures propagate. False when `k` stopped.
bool shrink_cmd_list_elems(const erased_spec& spec, const arb_source& source,
                           const erased_list& cmds, const void* state,
                           QCheck::Iter::consumer<erased_list> k);

// The candidate walks (lists_engine.cpp) for the shrinkers of lists and of
// triples: each walk gives its candidates to own, so a shrinker of another
// shape builds its values from them without a copy.

/// A consumer of candidates it may take.
using lists_consumer = Values::function_ref<bool(erased_lists&&)>;

/// The candidates of `shrink_lists` for `t`, from the initial state `init`.
bool lists_standard_candidates(const erased_spec& spec, const state_box& init,
                               const lists_sources& sources, const erased_lists& t,
                               lists_consumer k);
/// The candidates of `thorough_lists_candidates` for `t`, from `init`.
bool lists_thorough_candidates(const erased_spec& spec, const state_box& init,
                               const erased_lists& t, lists_consumer k);

/// `lists_standard_candidates` by `sources`, as a walk of `shrinker_over`.
inline auto standard_walk_with(lists_sources sources) {
  return [sources = std::move(sources)](const erased_spec& spec, const state_box& init,
                                        const erased_lists& t, lists_consumer k) {
    return lists_standard_candidates(spec, init, sources, t, k);
  };
}

/// The shrinker of values `T` by `walk(spec, init, lists, k)` (one of the
/// walks above): each value read as lists by `to_lists`, each candidate made
/// a value by `from_lists`; the initial state is made once.
template <class T, class ToLists, class FromLists, class Walk>
QCheck::Shrink::shrinker<T> shrinker_over(const erased_spec& spec, ToLists to_lists,
                                          FromLists from_lists, Walk walk) {
  const erased_spec* table = &spec;
  auto init = std::make_shared<const state_box>(state_box::initial(spec));
  return [table, init, to_lists, from_lists, walk](const T& t) -> QCheck::Iter::iter<T> {
    return [table, init, from_lists, walk, l = to_lists(t)](QCheck::Iter::consumer<T> k) {
      return walk(*table, *init, l, [&](erased_lists&& c) { return k(from_lists(std::move(c))); });
    };
  };
}

}  // namespace STM::detail
