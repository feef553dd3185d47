// The engine of lists run on several threads over the table of a
// specification: generation, printing, validity and shrinking. The triple
// engine draws and shrinks triples by these same walks, as two lists.
#include "STM/detail/lists_engine.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "STM/detail/interleavings.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "lists_walks.h"
#include "qcheck/iter.h"
#include "thorough_shrink.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

/// The candidates of the arbitrary `source` gives in `s` for `c`; none when
/// it has no shrinker.
struct source_shrink {
  const erased_spec* spec;
  arb_source source;
  QCheck::Iter::iter<cmd_ref> operator()(const cmd_ref& c, const state_box& s) const {
    std::shared_ptr<const void> arb = source(s.get());
    if (!spec->shrinks(arb.get())) return QCheck::Iter::empty<cmd_ref>();
    return cmd_candidates(spec, std::move(arb), c);
  }
};

/// The state after `prefix` from the initial state, each `next_state` that
/// throws keeping the state (as the lists are drawn).
state_box after_prefix(const erased_spec& spec, const erased_list& prefix) {
  state_box s = state_box::initial(spec);
  const erased_model m{&spec};
  for (const cmd_ref& c : prefix) m.step_or_keep(c, s);
  return s;
}

/// `lists_valid` from the initial state `init`.
bool valid_from(const erased_spec& spec, const erased_lists& l, const state_box& init) {
  // Two lists have their own search, the faster for its fixed shape.
  if (l.lists.size() == 2)
    return all_interleavings_ok(spec, span_of(l.prefix), span_of(l.lists[0]), span_of(l.lists[1]),
                                init.get());
  std::vector<cmd_span> spans;
  spans.reserve(l.lists.size());
  for (const erased_list& x : l.lists) spans.push_back(span_of(x));
  return all_orders_ok(spec, span_of(l.prefix), spans, init.get());
}

/// What one enumeration of candidates for the case `t` offers through:
/// each candidate is built when reached and given to `k` only if every
/// order of it respects the preconditions.
struct candidates_of {
  const erased_spec& spec;
  const state_box& init;
  const erased_lists& t;
  lists_consumer k;

  bool offer(erased_lists&& c) const { return !valid_from(spec, c, init) || k(std::move(c)); }
  /// The consumer of prefixes (`which` 0) or of list `which - 1`, each
  /// offered in place of that one in `t`.
  auto replacing(std::size_t which) const {
    return [this, which](const erased_list& l) {
      erased_lists c{which == 0 ? l : t.prefix, {}};
      c.lists.reserve(t.lists.size());
      for (std::size_t i = 0; i < t.lists.size(); ++i)
        c.lists.push_back(i + 1 == which ? l : t.lists[i]);
      return offer(std::move(c));
    };
  }
  const erased_list& list(std::size_t which) const {
    return which == 0 ? t.prefix : t.lists[which - 1];
  }
  /// The prefix, then each list.
  std::size_t count() const { return t.lists.size() + 1; }
};

/// Lists as themselves, for `shrinker_over`.
erased_lists copied(const erased_lists& l) {
  return l;
}
erased_lists taken(erased_lists&& l) {
  return std::move(l);
}

bool standard_walk(const candidates_of& w, const lists_sources& sources) {
  const erased_spec& spec = w.spec;
  const erased_lists& t = w.t;
  // Commands removed from the prefix; the first command of each list moved
  // to the end of the prefix; commands removed from each list.
  if (!QCheck::Shrink::list_spine(t.prefix)(w.replacing(0))) return false;
  for (std::size_t l = 0; l < t.lists.size(); ++l) {
    if (t.lists[l].empty()) continue;
    erased_lists c = t;
    c.prefix.push_back(c.lists[l].front());
    c.lists[l].erase(c.lists[l].begin());
    if (!w.offer(std::move(c))) return false;
  }
  for (std::size_t which = 1; which < w.count(); ++which) {
    if (!QCheck::Shrink::list_spine(w.list(which))(w.replacing(which))) return false;
  }
  // Single commands shrunk, when commands can be shrunk at all; a prefix
  // whose precondition fails ends these candidates.
  if (!spec.shrinks(spec.cmd_arbitrary(w.init.get()).get())) return true;
  if (!shrink_cmd_list_elems(spec, sources.prefix, t.prefix, w.init.get(), w.replacing(0)))
    return false;
  state_box spawn = w.init;
  for (const cmd_ref& c : t.prefix) {
    if (!spec.precond(c.get(), spawn.get())) return true;
    spec.step(c.get(), spawn.get());
  }
  for (std::size_t l = 0; l < t.lists.size(); ++l) {
    if (!shrink_cmd_list_elems(spec, sources.lists[l], t.lists[l], spawn.get(), w.replacing(l + 1)))
      return false;
  }
  return true;
}

bool thorough_walk(const candidates_of& w) {
  const erased_spec& spec = w.spec;
  for (std::size_t which = 0; which < w.count(); ++which) {
    if (!Internal::thorough_removals<cmd_ref>(w.list(which), w.replacing(which))) return false;
  }
  if (!spec.shrinks(spec.cmd_arbitrary(w.init.get()).get())) return true;
  state_box spawn = w.init;
  for (const cmd_ref& c : w.t.prefix) spec.step(c.get(), spawn.get());
  for (std::size_t which = 0; which < w.count(); ++which) {
    // The state before each command of the list.
    const erased_list& l = w.list(which);
    std::vector<state_box> before;
    before.reserve(l.size());
    state_box current = which == 0 ? w.init : spawn;
    for (const cmd_ref& c : l) {
      before.push_back(current);
      spec.step(c.get(), current.get());
    }
    auto elem_at = [&spec, &before](std::size_t at, const cmd_ref& c) {
      std::shared_ptr<const void> arb = spec.cmd_arbitrary(before[at].get());
      if (!spec.shrinks(arb.get())) return QCheck::Iter::empty<cmd_ref>();
      return cmd_candidates(&spec, std::move(arb), c);
    };
    if (!Internal::thorough_pair_shrinks<cmd_ref>(elem_at, l, w.replacing(which))) return false;
  }
  return true;
}

}  // namespace

bool lists_standard_candidates(const erased_spec& spec, const state_box& init,
                               const lists_sources& sources, const erased_lists& t,
                               lists_consumer k) {
  if (t.lists.size() != sources.lists.size()) {
    throw Exn::Invalid_argument("shrink_lists: a case of " + std::to_string(t.lists.size()) +
                                " lists for " + std::to_string(sources.lists.size()) +
                                " list sources");
  }
  return standard_walk(candidates_of{spec, init, t, k}, sources);
}

bool lists_thorough_candidates(const erased_spec& spec, const state_box& init,
                               const erased_lists& t, lists_consumer k) {
  return thorough_walk(candidates_of{spec, init, t, k});
}

lists_sources spec_sources(const erased_spec& spec, std::size_t lists) {
  const erased_spec* table = &spec;
  arb_source own = [table](const void* s) { return table->cmd_arbitrary(s); };
  return {own, std::vector<arb_source>(lists, own)};
}

QCheck::Gen::gen<erased_lists> lists_gen(const erased_spec& spec, std::int64_t seq_len,
                                         std::int64_t par_len, lists_sources sources) {
  namespace Gen = QCheck::Gen;
  const erased_spec* table = &spec;
  if (sources.lists.empty()) throw Exn::Invalid_argument("lists_gen: no list to draw");
  const auto threads = static_cast<std::int64_t>(sources.lists.size());
  const state_box init = state_box::initial(spec);
  Gen::gen<erased_list> prefix_gen =
      sequence_gen(spec, std::move(sources.prefix), init.get(), Gen::int_bound(seq_len));
  // The product saturates beyond the range of native integers.
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::int64_t par_hi = par_len > max / threads   ? max
                              : par_len < min / threads ? min
                                                        : threads * par_len;
  return Gen::bind(prefix_gen, [table, sources = std::move(sources.lists), threads,
                                par_hi](const erased_list& prefix) {
    return Gen::bind(
        Gen::int_range(threads, par_hi), [table, sources, threads, prefix](std::int64_t n) {
          const state_box spawn = after_prefix(*table, prefix);
          std::vector<Gen::gen<erased_list>> lists;
          lists.reserve(sources.size());
          for (std::int64_t k = 0; k < threads; ++k) {
            const std::int64_t len = n / threads + (k >= threads - n % threads ? 1 : 0);
            lists.push_back(sequence_gen(*table, sources[static_cast<std::size_t>(k)], spawn.get(),
                                         Gen::pure(len)));
          }
          return Gen::gen<erased_lists>([prefix, lists](QCheck::Random_state& st) {
            erased_lists out{prefix, {}};
            out.lists.reserve(lists.size());
            for (const Gen::gen<erased_list>& g : lists) out.lists.push_back(g(st));
            return out;
          });
        });
  });
}

QCheck::Gen::gen<erased_lists> lists_gen(const erased_spec& spec, std::int64_t threads,
                                         std::int64_t seq_len, std::int64_t par_len) {
  return lists_gen(spec, seq_len, par_len, spec_sources(spec, static_cast<std::size_t>(threads)));
}

std::string print_lists(const erased_spec& spec, const erased_lists& l) {
  return Util::print_columns_vertical([&spec](const cmd_ref& c) { return spec.show_cmd(c.get()); },
                                      l.prefix, l.lists);
}

bool lists_valid(const erased_spec& spec, const erased_lists& l) {
  return valid_from(spec, l, state_box::initial(spec));
}

QCheck::Shrink::shrinker<erased_lists> shrink_lists(const erased_spec& spec,
                                                    lists_sources sources) {
  return shrinker_over<erased_lists>(spec, copied, taken, standard_walk_with(std::move(sources)));
}

QCheck::Shrink::shrinker<erased_lists> thorough_lists_candidates(const erased_spec& spec) {
  return shrinker_over<erased_lists>(spec, copied, taken, lists_thorough_candidates);
}

QCheck::Shrink::shrinker<erased_lists> lists_shrinker(const erased_spec& spec, std::size_t threads,
                                                      shrinking mode) {
  QCheck::Shrink::shrinker<erased_lists> standard = shrink_lists(spec, spec_sources(spec, threads));
  if (mode != shrinking::thorough) return standard;
  return [standard, added = thorough_lists_candidates(spec)](const erased_lists& t) {
    return QCheck::Iter::append(standard(t), added(t));
  };
}

bool shrink_cmd_list_elems(const erased_spec& spec, const arb_source& source,
                           const erased_list& cmds, const void* state,
                           QCheck::Iter::consumer<erased_list> k) {
  return Internal::walk::shrink_elems_along(erased_model{&spec}, source_shrink{&spec, source}, cmds,
                                            state_box::copy_of(spec, state), std::move(k));
}

}  // namespace STM::detail
