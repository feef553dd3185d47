// The one instance of the sequence walks ("sequence_walks.h"):
// over the table of a specification, compiled here.
#include "STM/detail/sequence_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "erased_model.h"
#include "plist/block_cache.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"
#include "run_context.h"
#include "sequence_walks.h"
#include "swarm.h"
#include "thorough_shrink.h"
#include "validity_note.h"

namespace STM::detail {
namespace {

/// The walks' access to an erased specification.
struct erased_access : erased_model {};

/// The command `source` draws in `state`.
cmd_ref draw_from(const erased_spec& spec, const arb_source& source, const void* state,
                  QCheck::Random_state& st) {
  const std::shared_ptr<const void> arb = source(state);
  return spec.cmd_gen(arb.get(), st);
}

}  // namespace

bool preconds_hold(const erased_spec& spec, const void* state, const erased_list& cmds) {
  if (cmds.empty()) return true;
  return Internal::walk::preconds_hold(erased_access{{&spec}}, state_box::copy_of(spec, state),
                                       cmds);
}

erased_list draw_sequence(const erased_spec& spec, const arb_source& source, const void* state,
                          std::int64_t n, QCheck::Random_state& st) {
  if (n <= 0) return {};
  return Internal::walk::draw_sequence(
      erased_access{{&spec}},
      [&](const state_box& s, QCheck::Random_state& r) {
        return draw_from(spec, source, s.get(), r);
      },
      state_box::copy_of(spec, state), n, false, st);
}

QCheck::Gen::gen<erased_list> sequence_gen(const erased_spec& spec, arb_source source,
                                           const void* state, QCheck::Gen::gen<std::int64_t> size) {
  const erased_spec* t = &spec;
  return Internal::walk::sequence_gen(
      erased_access{{t}},
      [t, source = std::move(source)](const state_box& s, QCheck::Random_state& r) {
        return draw_from(*t, source, s.get(), r);
      },
      state_box::copy_of(spec, state), std::move(size));
}

QCheck::Iter::iter<erased_list> shrink_list_standard(
    const std::optional<QCheck::Shrink::shrinker<cmd_ref>>& elem, const erased_list& cmds) {
  return Internal::walk::shrink_list_standard(elem, cmds);
}

namespace {

/// `n` commands as `draw_sequence` draws them from `from` with `draw`; all
/// at once by the table when they are all drawn from `from`.
template <class Draw>
erased_list draw_commands(const erased_access& access, const Draw& draw, const state_box& from,
                          std::int64_t n, bool ignores_state, QCheck::Random_state& st) {
  if (n <= 0) return {};
  if (ignores_state) return access.spec->draw_all(from.get(), static_cast<std::size_t>(n), st);
  return Internal::walk::draw_sequence(access, draw, from, n, false, st);
}

/// The sequences from `state`, their lengths drawn by `length` when given;
/// with `noted`, `state` is the initial state and the verdicts of
/// preconditions are noted for the runs; with `opts`, under the settings of
/// the ready-made test (see `test_sequences`).
QCheck::arbitrary<erased_list> sequences_from(const erased_spec& spec, const void* state,
                                              bool noted,
                                              std::optional<QCheck::Gen::gen<std::int64_t>> length,
                                              const sequential_options* opts = nullptr) {
  const erased_spec* t = &spec;
  const erased_access access{{t}};
  const state_box from = state_box::copy_of(spec, state);
  // The command arbitrary of the given state prints and shrinks every
  // command of a sequence.
  const std::shared_ptr<const void> arb = spec.cmd_arbitrary(state);
  std::optional<QCheck::Shrink::shrinker<cmd_ref>> elem;
  if (spec.shrinks(arb.get())) {
    elem = [t, arb](const cmd_ref& c) { return cmd_candidates(t, arb, c); };
  }
  std::optional<QCheck::Print::string_of<cmd_ref>> print;
  if (spec.prints(arb.get())) {
    print = [t, arb](const cmd_ref& c) { return t->print(arb.get(), c.get()); };
  }
  // Each command drawn from a state the commands before it reach is judged
  // there at once, so that a run of the sequence from the initial state
  // need not walk the model again for its preconditions (see
  // "validity_note.h"). Drawn all from one state, the commands are judged
  // by that run.
  const bool as_engine = opts == nullptr || opts->engine_sequences;
  // Commands drawn again while their precondition fails make sequences valid
  // by construction: noted as such once drawn, not judged one by one (a
  // rejected draw says nothing about the sequence).
  const bool redraw = !as_engine && opts->redraws > 0;
  // A swarm case draws commands it then drops: they are not judged.
  const bool swarm = !as_engine && resolved_swarm(opts->swarm);
  const bool judged = noted && !spec.arb_cmd_ignores_state && !redraw && !swarm;
  const auto draw = [t, judged](const state_box& s, QCheck::Random_state& st) {
    cmd_ref c = t->draw(s.get(), st);
    if (judged) validity_note::judge_drawn(*t, c, s.get());
    return c;
  };
  const state_box init = state_box::initial(spec);
  const auto valid = [access, init, noted](const erased_list& l) {
    const bool ok = Internal::walk::preconds_hold(access, init, l);
    if (noted) validity_note::record(*access.spec, l, ok);
    return ok;
  };
  const shrinking mode =
      as_engine ? spec.shrink_mode : resolved_shrink_mode(opts->shrink.mode, spec.shrink_mode);
  const std::int64_t longest =
      as_engine ? spec.max_cmds : resolved_max_cmds(opts->max_cmds, spec.max_cmds);
  const Internal::walk::sequence_draw how{spec.arb_cmd_ignores_state, longest};
  QCheck::arbitrary<erased_list> sequences =
      mode == shrinking::thorough ? Internal::walk::sequence_arbitrary<shrinking::thorough>(
                                        access, draw, from, how, valid, elem, print)
                                  : Internal::walk::sequence_arbitrary<shrinking::standard>(
                                        access, draw, from, how, valid, elem, print);
  // Read by the check loop only when statistics are asked for.
  sequences.extras = sequence_extras<erased_list>(
      [t](const erased_list& l) { return command_kinds(*t, span_of(l)); });
  // The lengths of `sequence_arbitrary`.
  sequences.gen = [access, draw, from, how, size = QCheck::Gen::nat()](QCheck::Random_state& st) {
    const std::int64_t n = STM::detail::bounded_length(size(st), how.max_cmds);
    return draw_commands(access, draw, from, n, how.ignores_state, st);
  };
  if (length) {
    sequences.gen = [access, draw, from, how,
                     length = *std::move(length)](QCheck::Random_state& st) {
      const std::int64_t n = length(st);
      return draw_commands(access, draw, from, n, how.ignores_state, st);
    };
  }
  if (opts != nullptr && opts->engine_sequences) {
    sequences.shrink = budgeted(*std::move(sequences.shrink), opts->shrink.budget);
  } else if (opts != nullptr) {
    // Lengths under the bound of the case; commands drawn again until their
    // precondition holds.
    sequences.gen = [t, access, draw, from, how, noted, redraw, swarm, grow = opts->grow_lengths,
                     tries = opts->redraws, size = QCheck::Gen::nat()](QCheck::Random_state& st) {
      const std::int64_t bound = next_length_bound(how.max_cmds, grow);
      const std::int64_t n = STM::detail::bounded_length(size(st), bound);
      if (swarm) {
        swarm_subset kinds(st.next_u64());
        const auto kept = [&](const state_box& s, QCheck::Random_state& r) {
          return kinds.draw([&] { return draw(s, r); },
                            [t](const cmd_ref& c) { return t->cmd_kind(c.get()); });
        };
        if (!redraw)
          return Internal::walk::draw_sequence(access, kept, from, n, how.ignores_state, st);
        erased_list l = Internal::walk::draw_valid_sequence(access, kept, from, n,
                                                            how.ignores_state, tries, st);
        if (noted) validity_note::record(*t, l, true);
        return l;
      }
      if (!redraw) return draw_commands(access, draw, from, n, how.ignores_state, st);
      erased_list l =
          Internal::walk::draw_valid_sequence(access, draw, from, n, how.ignores_state, tries, st);
      if (noted) validity_note::record(*t, l, true);
      return l;
    };
    // The budget counts every candidate, those the filter then drops too.
    sequences.shrink = QCheck::Shrink::filter(
        valid, budgeted(QCheck::Shrink::shrinker<erased_list>([elem, mode](const erased_list& l) {
                          return mode == shrinking::thorough
                                     ? Internal::shrink_list_deep(elem, l)
                                     : Internal::walk::shrink_list_standard(elem, l);
                        }),
                        opts->shrink.budget));
  }
  if (!judged) return sequences;
  sequences.gen = [t, drawn = std::move(sequences.gen)](QCheck::Random_state& st) {
    validity_note::drawing draws(*t, true);
    erased_list l = drawn(st);
    draws.done(l);
    return l;
  };
  return sequences;
}

}  // namespace

QCheck::arbitrary<erased_list> sequence_arbitrary(const erased_spec& spec, const void* state) {
  return sequences_from(spec, state, false, std::nullopt);
}

QCheck::arbitrary<erased_list> initial_sequences(
    const erased_spec& spec, std::optional<QCheck::Gen::gen<std::int64_t>> length) {
  const state_box init = state_box::initial(spec);
  return sequences_from(spec, init.get(), true, std::move(length));
}

QCheck::arbitrary<erased_list> test_sequences(const erased_spec& spec,
                                              const sequential_options& opts) {
  const state_box init = state_box::initial(spec);
  return sequences_from(spec, init.get(), true, std::nullopt, &opts);
}

namespace {

/// The run stopped at the call `results.size()` of `cmds` with `finding`:
/// the executed calls, each command with its result. Apart from the loop of
/// `lock_step`, so that an exception leaving the loop unwinds a small frame.
judged_run stopped_run(const erased_list& cmds, std::vector<res>& results,
                       std::shared_ptr<const void> finding) {
  Internal::note_failing_call(cmds.size(), results.size());
  erased_trace executed;
  executed.reserve(results.size());
  for (std::size_t j = 0; j < results.size(); ++j)
    executed.emplace_back(cmds[j], std::move(results[j]));
  return judged_run{std::move(executed), std::move(finding)};
}

}  // namespace

std::optional<judged_run> lock_step(const erased_spec& spec, judge_ref judge, const void* state,
                                    void* sut, const erased_list& cmds,
                                    const validity_note::kept_states* kept) {
  // Only the results are kept while the run goes on; they are paired with
  // their commands once a finding needs them, so a passing run copies no
  // command. The model is not asked for the state after the judged call.
  Internal::forget_failing_call();
  std::vector<res> results;
  results.reserve(cmds.size());
  // The calls drawn in a kept state read it; the model steps along from a
  // copy of the last one kept (of `state` when none is), from its call on.
  const std::size_t known = kept != nullptr ? std::min(kept->size(), cmds.size()) : 0;
  state_box current = state_box::copy_of(spec, known == 0 ? state : (*kept)[known - 1]);
  // The kept states are read a run at a time, one after the other.
  const unsigned char* next_kept = nullptr;
  std::size_t run_left = 0;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    const void* c = cmds[i].get();
    results.push_back(spec.run(c, sut));
    const void* before = current.get();
    if (i < known) {
      if (run_left == 0) next_kept = static_cast<const unsigned char*>(kept->run(i, &run_left));
      before = next_kept;
      next_kept += spec.state_size;
      --run_left;
    }
    if (std::shared_ptr<const void> finding = judge(c, before, results.back()))
      return stopped_run(cmds, results, std::move(finding));
    if (i + 1 >= known) spec.step(c, current.get());
  }
  return std::nullopt;
}

QCheck::Gen::gen<erased_list> fixed_length_gen(const erased_spec& spec, arb_source source,
                                               const void* state, std::int64_t n) {
  const erased_spec* t = &spec;
  auto from = std::make_shared<const state_box>(state_box::copy_of(spec, state));
  return [t, source = std::move(source), from, n](QCheck::Random_state& st) {
    return draw_sequence(*t, source, from->get(), n, st);
  };
}

std::vector<std::string> command_kinds(const erased_spec& spec, cmd_span cmds) {
  std::vector<std::string> kinds;
  kinds.reserve(cmds.size);
  for (std::size_t i = 0; i < cmds.size; ++i) kinds.push_back(spec.cmd_kind(cmds[i]));
  return kinds;
}

namespace {

/// A command arbitrary built by a typed front, in its room.
struct arbitrary_box {
  arbitrary_box() noexcept {}  // the room is left for the front to build in
  arbitrary_box(const arbitrary_box&) = delete;
  arbitrary_box& operator=(const arbitrary_box&) = delete;
  ~arbitrary_box() {
    if (destroy != nullptr) destroy(room);
  }
  void (*destroy)(void* at) noexcept = nullptr;
  alignas(QCheck::arbitrary<cmd_ref>) unsigned char room[arbitrary_room];
};

/// `x` moved into a shared block, held by the core's handle.
template <class T>
QCheck::detail::shared_handle hold(T x) {
  return QCheck::detail::shared_handle(std::make_shared<const T>(std::move(x)));
}

}  // namespace

arb_source source_of(void (*build)(void* where, const void* fn, const void* state),
                     void (*destroy)(void* at) noexcept, const void* fn,
                     void (*drop)(const void* fn) noexcept) {
  std::shared_ptr<const void> owned(fn, drop);
  return [build, destroy, owned = std::move(owned)](const void* s) -> std::shared_ptr<const void> {
    auto box = std::allocate_shared<arbitrary_box>(Plist::cached_allocator<arbitrary_box>());
    build(box->room, owned.get(), s);
    box->destroy = destroy;
    const void* built = box->room;
    return std::shared_ptr<const void>(std::move(box), built);
  };
}

QCheck::detail::shared_handle held_printer(QCheck::Print::string_of<erased_list> print) {
  return hold(std::move(print));
}

std::string print_aliased(const void* printer, cmd_span cmds) {
  return (*static_cast<const QCheck::Print::string_of<erased_list>*>(printer))(alias_list(cmds));
}

QCheck::detail::shared_handle held_shrinker(QCheck::Shrink::shrinker<erased_list> shrink) {
  return hold(std::move(shrink));
}

QCheck::detail::shared_handle candidates_of_copy(const erased_spec& spec, cmd_span cmds,
                                                 const void* shrinker) {
  auto held = std::make_shared<const erased_list>(copies(spec, cmds));
  QCheck::Iter::iter<erased_list> candidates =
      (*static_cast<const QCheck::Shrink::shrinker<erased_list>*>(shrinker))(*held);
  return held_candidates([held = std::move(held), candidates = std::move(candidates)](
                             QCheck::Iter::consumer<erased_list> k) { return candidates(k); });
}

QCheck::detail::shared_handle held_gen(QCheck::Gen::gen<erased_list> g) {
  return hold(std::move(g));
}

QCheck::detail::shared_handle held_candidates(QCheck::Iter::iter<erased_list> it) {
  return hold(std::move(it));
}

bool offer_each(const void* candidates, bool (*offer)(void* k, const erased_list& candidate),
                void* k) {
  return (*static_cast<const QCheck::Iter::iter<erased_list>*>(candidates))(
      [offer, k](const erased_list& c) { return offer(k, c); });
}

QCheck::Iter::iter<erased_list> shrink_list_spine(const erased_list& cmds) {
  return QCheck::Shrink::list_spine(cmds);
}

QCheck::Test::t consistency_test(const erased_spec& spec, std::int64_t count, std::string name) {
  const erased_spec* t = &spec;
  // The initial state is read once, when the test is made.
  auto init = std::make_shared<const state_box>(state_box::initial(spec));
  // Over the engine's own lists: nothing is converted per case.
  return QCheck::Test::make(
      count, std::move(name), sequence_arbitrary(spec, init->get()),
      [t, init](const erased_list& cmds) { return preconds_hold(*t, init->get(), cmds); });
}

}  // namespace STM::detail
