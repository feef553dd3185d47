// The engine of command sequences over the table of a specification,
// compiled once in the library: drawing sequences, their validity, their
// shrinkers, their arbitrary, and the lock-step run with a judge; and the
// typed forms of its lists, through which the typed fronts call it. The typed
// members of `Internal::Make<S>`, the ready-made sequential test and the
// agreement tests all call these; a user's file compiles none of the walks.
//
// States are passed as pointers to values of the specification's state type,
// systems as pointers to its system type; commands as `cmd_ref`s (a caller
// may alias its own commands without owning them, for the length of the
// call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "STM/detail/spec_table.h"
#include "STM/detail/typed_lists.h"
#include "STM/res.h"
#include "STM/test_settings.h"
#include "plist/block_cache.h"
#include "qcheck/arbitrary.h"
#include "qcheck/detail/shared_handle.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"
#include "values/function.h"
#include "values/function_ref.h"

namespace STM::detail {

/// Whether every command's precondition holds along `cmds` from `state`; a
/// `next_state` that throws keeps the state. Stops at the first failure and
/// never computes the state after the last command.
bool preconds_hold(const erased_spec& spec, const void* state, const erased_list& cmds);

/// `n` commands, each drawn from the arbitrary `source` gives in the state
/// the commands before it reach from `state` (a `next_state` that throws
/// keeps the state); the state after the last command is not computed.
erased_list draw_sequence(const erased_spec& spec, const arb_source& source, const void* state,
                          std::int64_t n, QCheck::Random_state& st);

/// Sequences whose length is drawn by `size` (through `QCheck::Gen::sized_size`),
/// then their commands by `draw_sequence` from a copy of `state`.
QCheck::Gen::gen<erased_list> sequence_gen(const erased_spec& spec, arb_source source,
                                           const void* state, QCheck::Gen::gen<std::int64_t> size);

/// The standard candidates for a failing list: the spine removals
/// (`QCheck::Shrink::list_spine`), then each command replaced by the
/// candidates of `elem` (`QCheck::Shrink::list_elems`) when given.
QCheck::Iter::iter<erased_list> shrink_list_standard(
    const std::optional<QCheck::Shrink::shrinker<cmd_ref>>& elem, const erased_list& cmds);

/// The sequences of `spec` from a copy of `state`: the length drawn by `nat`
/// under `max_cmds`, the commands drawn from `arb_cmd` state by state (all
/// from `state` when `arb_cmd_ignores_state`); shrunk by the standard or the
/// thorough candidates (`shrink_mode`) with the shrinker of `arb_cmd(state)`,
/// keeping only the candidates valid from the initial state; printed one
/// command per line by the printer of `arb_cmd(state)` when it has one; the
/// statistic "length" and the parts `cmd_kind` of each command.
QCheck::arbitrary<erased_list> sequence_arbitrary(const erased_spec& spec, const void* state);
/// `sequence_arbitrary` of the initial state, for the tests that run its
/// sequences from there: a run of a sequence it has just drawn or offered
/// finds the preconditions already checked. With `length`, the length of a
/// sequence is drawn by it (as drawn: `max_cmds` bounds only the default
/// draw).
QCheck::arbitrary<erased_list> initial_sequences(
    const erased_spec& spec, std::optional<QCheck::Gen::gen<std::int64_t>> length = std::nullopt);

/// `n` commands drawn as `draw_sequence` draws them, from a copy of `state`.
QCheck::Gen::gen<erased_list> fixed_length_gen(const erased_spec& spec, arb_source source,
                                               const void* state, std::int64_t n);
/// The spine candidates of `cmds` (`QCheck::Shrink::list_spine`).
QCheck::Iter::iter<erased_list> shrink_list_spine(const erased_list& cmds);

/// The test that the sequences `sequence_arbitrary` draws from the initial
/// state satisfy their preconditions, with `count` cases and the name `name`
/// (`Internal::Make<S>::consistency_test`).
QCheck::Test::t consistency_test(const erased_spec& spec, std::int64_t count, std::string name);

/// The sequences of the ready-made sequential test under `opts` (its
/// settings resolved as "STM/test_settings.h" says): `initial_sequences`
/// with the length bound growing with the case number, commands drawn again
/// while their precondition fails, and the deep thorough or the standard
/// shrinker within the shrink budget; with `opts.engine_sequences`,
/// `initial_sequences` within the budget.
QCheck::arbitrary<erased_list> test_sequences(const erased_spec& spec,
                                              const sequential_options& opts);

namespace validity_note {
class kept_states;
}

/// Runs `cmds` on `sut` and the model in lock-step from `state`, asking
/// `judge` after each call; stops at the first finding, and notes where the
/// run stopped (`Internal::note_failing_call`). The model steps with
/// `next_state` only over the calls the judge accepted; an exception from
/// `run`, the judge or `next_state` propagates. With `kept`, the states the
/// first commands of `cmds` were drawn in from `state`, the judge reads the
/// state before those calls there, and the model steps from the last of
/// them on.
std::optional<judged_run> lock_step(const erased_spec& spec, judge_ref judge, const void* state,
                                    void* sut, const erased_list& cmds,
                                    const validity_note::kept_states* kept = nullptr);

/// The kinds of the commands of `cmds` in order (`erased_spec::cmd_kind`).
std::vector<std::string> command_kinds(const erased_spec& spec, cmd_span cmds);

/// What the engine's sequences carry for the statistics, over lists `List`
/// of their commands (`erased_list`, or typed lists, read in place): the
/// statistic "length" and the parts `kinds` gives (`command_kinds`).
template <class List, class Kinds>
std::shared_ptr<const QCheck::arbitrary_extras<List>> sequence_extras(Kinds kinds) {
  auto extras = std::make_shared<QCheck::arbitrary_extras<List>>();
  extras->stats = {{"length", [](const List& l) { return static_cast<std::int64_t>(l.size()); }}};
  extras->parts = std::move(kinds);
  return extras;
}

/// The room of a command arbitrary that `source_of` builds: every
/// `QCheck::arbitrary` has the layout of this one.
inline constexpr std::size_t arbitrary_room = sizeof(QCheck::arbitrary<cmd_ref>);

/// The source of commands whose arbitrary in a state `build(where, fn,
/// state)` builds at `where` (`arbitrary_room` bytes aligned as any
/// arbitrary, in a block of the thread's cache: one per command drawn) and
/// `destroy(at)` destroys. `fn` is owned by the source and deleted by
/// `drop`. For a typed front that keeps its function of the state behind an
/// untyped pointer: it adds no callable type and no shared box of its own.
arb_source source_of(void (*build)(void* where, const void* fn, const void* state),
                     void (*destroy)(void* at) noexcept, const void* fn,
                     void (*drop)(const void* fn) noexcept);

/// A printer of erased lists, held for printing typed ones, and the text it
/// gives for the commands of `cmds` aliased.
QCheck::detail::shared_handle held_printer(QCheck::Print::string_of<erased_list> print);
std::string print_aliased(const void* printer, cmd_span cmds);
/// A shrinker of erased lists, held for shrinking typed ones, and the
/// candidates it gives at once for an owned copy of `cmds` (by the table's
/// `copy_cmd`), which they keep, held (as `held_candidates`): candidates for
/// a typed list that may be gone when they are read.
QCheck::detail::shared_handle held_shrinker(QCheck::Shrink::shrinker<erased_list> shrink);
QCheck::detail::shared_handle candidates_of_copy(const erased_spec& spec, cmd_span cmds,
                                                 const void* shrinker);

/// `g` kept behind an untyped pointer, for a generator of typed lists
/// that reads it (`QCheck::Gen::gen`'s constructor from a function and its
/// data): a typed front adds one small function, no callable type.
QCheck::detail::shared_handle held_gen(QCheck::Gen::gen<erased_list> g);
/// `it` kept behind an untyped pointer, as `held_gen` keeps a generator.
QCheck::detail::shared_handle held_candidates(QCheck::Iter::iter<erased_list> it);
/// Offers the candidates the held `candidates` (an `iter<erased_list>`)
/// gives, each passed through `offer(k, candidate)`, while that returns true.
bool offer_each(const void* candidates, bool (*offer)(void* k, const erased_list& candidate),
                void* k);

// ---------------------------------------------------------------------------
// Typed command lists of a specification seen by this engine ("typed_lists.h"):
// arbitraries, shrinkers and command sources cross between typed and erased
// lists as the lists do.

template <class S>
struct typed_sequences : typed_lists<S> {
  using base = typed_lists<S>;
  using cmd = typename S::cmd;
  using state = typename S::state;
  using list = std::vector<cmd>;
  using trace = std::vector<std::pair<cmd, res>>;
  using arb_fn = std::function<QCheck::arbitrary<cmd>(const state&)>;
  using base::alias;
  using base::copy;
  using base::table;
  using base::typed;

  /// `arb` as a source of the engine: the arbitrary it gives in a state.
  static arb_source source(arb_fn arb) {
    using arbitrary = QCheck::arbitrary<cmd>;
    static_assert(sizeof(arbitrary) <= arbitrary_room &&
                      alignof(arbitrary) <= alignof(QCheck::arbitrary<cmd_ref>),
                  "a command arbitrary has the layout of every arbitrary");
    return source_of(&build_arbitrary, &Plist::destroy_at<arbitrary>, new arb_fn(std::move(arb)),
                     &drop_arb_fn);
  }
  static void build_arbitrary(void* where, const void* arb, const void* s) {
    ::new (where)
        QCheck::arbitrary<cmd>((*static_cast<const arb_fn*>(arb))(*static_cast<const state*>(s)));
  }
  static void drop_arb_fn(const void* arb) noexcept { delete static_cast<const arb_fn*>(arb); }

  /// A shrinker of commands over erased commands: each candidate owned.
  static std::optional<QCheck::Shrink::shrinker<cmd_ref>> erased(
      const std::optional<QCheck::Shrink::shrinker<cmd>>& elem) {
    if (!elem) return std::nullopt;
    return [elem = *elem](const cmd_ref& c) -> QCheck::Iter::iter<cmd_ref> {
      return [candidates = elem(typed(c))](QCheck::Iter::consumer<cmd_ref> k) {
        return candidates([&k](const cmd& x) { return k(erased_spec_of<S>::ref(cmd(x))); });
      };
    };
  }

  /// The typed form of held erased candidates, each copied when offered.
  static QCheck::Iter::iter<list> copied(QCheck::detail::shared_handle candidates) {
    return QCheck::Iter::iter<list>(&offer_copies, std::move(candidates));
  }
  /// The typed form of the candidates of `shrink` for `l`: asked at once (as
  /// a typed shrinker would be), over a copy of `l` that they keep.
  static QCheck::Iter::iter<list> candidates(const list& l,
                                             QCheck::Shrink::shrinker<erased_list> shrink) {
    return via_copy{held_shrinker(std::move(shrink))}(l);
  }
  /// Lists drawn by a generator of erased lists, copied.
  static QCheck::Gen::gen<list> copied(QCheck::Gen::gen<erased_list> gen) {
    return QCheck::Gen::gen<list>(&draw_copy, held_gen(std::move(gen)));
  }
  static list draw_copy(const void* gen, QCheck::Random_state& st) {
    return copy((*static_cast<const QCheck::Gen::gen<erased_list>*>(gen))(st));
  }
  static bool offer_copy(void* k, const erased_list& c) {
    return (*static_cast<QCheck::Iter::consumer<list>*>(k))(copy(c));
  }
  static bool offer_copies(const void* candidates, QCheck::Iter::consumer<list> k) {
    return offer_each(candidates, &offer_copy, &k);
  }
  /// A held shrinker of erased lists (`held_shrinker`) applied to typed ones.
  struct via_copy {
    QCheck::detail::shared_handle shrinker;
    QCheck::Iter::iter<list> operator()(const list& l) const {
      return copied(candidates_of_copy(table(), span_of(l, false), shrinker.get()));
    }
  };

  /// A held printer of erased lists (`held_printer`) applied to typed ones,
  /// aliased.
  struct aliased_printer {
    QCheck::detail::shared_handle printer;
    std::string operator()(const list& l) const {
      return print_aliased(printer.get(), span_of(l, false));
    }
  };

  /// The command kinds of `l` (`command_kinds`).
  static std::vector<std::string> kinds(const list& l) {
    return command_kinds(table(), span_of(l, false));
  }

  /// The typed form of an arbitrary of the engine's sequences
  /// (`sequence_arbitrary`): drawn lists copied, typed ones aliased for the
  /// printer and copied for the shrinker; the statistics those sequences
  /// carry (`sequence_extras`) read over the typed lists in place.
  static QCheck::arbitrary<list> typed(QCheck::arbitrary<erased_list> arb) {
    QCheck::arbitrary<list> out = QCheck::make<list>(copied(std::move(arb.gen)));
    if (arb.print) out.print = aliased_printer{held_printer(*std::move(arb.print))};
    if (arb.shrink) out.shrink = via_copy{held_shrinker(*std::move(arb.shrink))};
    if (arb.extras) out.extras = sequence_extras<list>(&kinds);
    return out;
  }
};

}  // namespace STM::detail
