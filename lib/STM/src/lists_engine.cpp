// The engine of lists run on several threads over the table of a
// specification: generation, printing, validity and shrinking.
#include "STM/detail/lists_engine.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <utility>

#include "STM/detail/triple_engine.h"
#include "erased_model.h"
#include "qcheck/iter.h"
#include "thorough_shrink.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

arb_source own_source(const erased_spec& spec) {
  const erased_spec* table = &spec;
  return [table](const void* s) { return table->cmd_arbitrary(s); };
}

/// The state after `prefix` from the initial state, each `next_state` that
/// throws keeping the state (as the lists are drawn).
state_box after_prefix(const erased_spec& spec, const erased_list& prefix) {
  state_box s = state_box::initial(spec);
  const erased_model m{&spec};
  for (const cmd_ref& c : prefix) m.step_or_keep(c, s);
  return s;
}

std::vector<cmd_span> spans_of(const std::vector<erased_list>& lists) {
  std::vector<cmd_span> out;
  out.reserve(lists.size());
  for (const erased_list& l : lists) out.push_back(span_of(l));
  return out;
}

}  // namespace

QCheck::Gen::gen<erased_lists> lists_gen(const erased_spec& spec, std::int64_t threads,
                                         std::int64_t seq_len, std::int64_t par_len) {
  namespace Gen = QCheck::Gen;
  const erased_spec* table = &spec;
  const arb_source source = own_source(spec);
  const state_box init = state_box::initial(spec);
  Gen::gen<erased_list> prefix_gen =
      sequence_gen(spec, source, init.get(), Gen::int_bound(seq_len));
  // The product saturates beyond the range of native integers.
  const std::int64_t par_hi = par_len > std::numeric_limits<std::int64_t>::max() / threads
                                  ? std::numeric_limits<std::int64_t>::max()
                                  : threads * par_len;
  return Gen::bind(prefix_gen, [table, source, threads, par_hi](const erased_list& prefix) {
    return Gen::bind(
        Gen::int_range(threads, par_hi), [table, source, threads, prefix](std::int64_t n) {
          const state_box spawn = after_prefix(*table, prefix);
          std::vector<Gen::gen<erased_list>> lists;
          for (std::int64_t k = 0; k < threads; ++k) {
            const std::int64_t len = n / threads + (k >= threads - n % threads ? 1 : 0);
            lists.push_back(sequence_gen(*table, source, spawn.get(), Gen::pure(len)));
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

std::string print_lists(const erased_spec& spec, const erased_lists& l) {
  return Util::print_columns_vertical([&spec](const cmd_ref& c) { return spec.show_cmd(c.get()); },
                                      l.prefix, l.lists);
}

bool lists_valid(const erased_spec& spec, const erased_lists& l) {
  const state_box init = state_box::initial(spec);
  return all_orders_ok(spec, span_of(l.prefix), spans_of(l.lists), init.get());
}

QCheck::Shrink::shrinker<erased_lists> lists_shrinker(const erased_spec& of, shrinking mode) {
  const erased_spec* table = &of;
  auto init = std::make_shared<const state_box>(state_box::initial(of));
  const arb_source source = own_source(of);
  return [table, init, source, mode](const erased_lists& t) -> QCheck::Iter::iter<erased_lists> {
    return [table, init, source, mode, t](QCheck::Iter::consumer<erased_lists> k) {
      const erased_spec& spec = *table;
      // Every candidate is built when reached and offered only if every
      // order of it respects the preconditions.
      auto offer = [&](const erased_lists& c) { return !lists_valid(spec, c) || k(c); };
      auto with_prefix = [&](const erased_list& p) { return offer(erased_lists{p, t.lists}); };
      auto with_list = [&](std::size_t which) {
        return [&, which](const erased_list& l) {
          erased_lists c = t;
          c.lists[which] = l;
          return offer(c);
        };
      };
      const std::size_t n = t.lists.size();

      // Commands removed from the prefix; the first command of each list
      // moved to the end of the prefix; commands removed from each list.
      if (!QCheck::Shrink::list_spine(t.prefix)(with_prefix)) return false;
      for (std::size_t w = 0; w < n; ++w) {
        if (t.lists[w].empty()) continue;
        erased_lists c = t;
        c.prefix.push_back(c.lists[w].front());
        c.lists[w].erase(c.lists[w].begin());
        if (!offer(c)) return false;
      }
      for (std::size_t w = 0; w < n; ++w) {
        if (!QCheck::Shrink::list_spine(t.lists[w])(with_list(w))) return false;
      }
      // Single commands shrunk, when commands can be shrunk at all; a
      // prefix whose precondition fails ends these candidates only.
      const bool shrinks = spec.shrinks(spec.cmd_arbitrary(init->get()).get());
      auto single_shrinks = [&] {
        if (!shrink_cmd_list_elems(spec, source, t.prefix, init->get(), with_prefix)) return false;
        state_box spawn = *init;
        for (const cmd_ref& c : t.prefix) {
          if (!spec.precond(c.get(), spawn.get())) return true;
          spec.step(c.get(), spawn.get());
        }
        for (std::size_t w = 0; w < n; ++w) {
          if (!shrink_cmd_list_elems(spec, source, t.lists[w], spawn.get(), with_list(w)))
            return false;
        }
        return true;
      };
      if (shrinks && !single_shrinks()) return false;
      if (mode != shrinking::thorough) return true;

      // The thorough removals of the prefix and each list, then two
      // commands of one list shrunk at once.
      if (!Internal::thorough_removals<cmd_ref>(t.prefix, with_prefix)) return false;
      for (std::size_t w = 0; w < n; ++w) {
        if (!Internal::thorough_removals<cmd_ref>(t.lists[w], with_list(w))) return false;
      }
      if (!shrinks) return true;
      state_box spawn = *init;
      for (const cmd_ref& c : t.prefix) spec.step(c.get(), spawn.get());
      auto pairs = [&](const erased_list& l, const state_box& from,
                       QCheck::Iter::consumer<erased_list> into) {
        // The state before each command of the list.
        std::vector<state_box> before;
        before.reserve(l.size());
        state_box current = from;
        for (const cmd_ref& c : l) {
          before.push_back(current);
          spec.step(c.get(), current.get());
        }
        auto elem_at = [&spec, &before](std::size_t at, const cmd_ref& c) {
          std::shared_ptr<const void> arb = spec.cmd_arbitrary(before[at].get());
          if (!spec.shrinks(arb.get())) return QCheck::Iter::empty<cmd_ref>();
          return cmd_candidates(&spec, std::move(arb), c);
        };
        return Internal::thorough_pair_shrinks<cmd_ref>(elem_at, l, std::move(into));
      };
      if (!pairs(t.prefix, *init, with_prefix)) return false;
      for (std::size_t w = 0; w < n; ++w) {
        if (!pairs(t.lists[w], spawn, with_list(w))) return false;
      }
      return true;
    };
  };
}

}  // namespace STM::detail
