// The engine of triples over the table of a specification: the triple walks
// instantiated once, for the erased access.
#include "STM/detail/triple_engine.h"

#include <memory>
#include <utility>

#include "erased_model.h"
#include "triple_access.h"
#include "triple_walks.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

/// A command drawn from the arbitrary `source` gives in `s`.
struct source_draw {
  const erased_spec* spec;
  arb_source source;
  cmd_ref operator()(const state_box& s, QCheck::Random_state& st) const {
    const std::shared_ptr<const void> arb = source(s.get());
    return spec->cmd_gen(arb.get(), st);
  }
};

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

}  // namespace

triple_sources spec_sources(const erased_spec& spec) {
  const erased_spec* table = &spec;
  arb_source own = [table](const void* s) { return table->cmd_arbitrary(s); };
  return {own, own, own};
}

QCheck::Gen::gen<erased_triple> triple_gen(const erased_spec& spec, std::int64_t seq_len,
                                           std::int64_t par_len, triple_sources sources) {
  return Internal::walk::triple_gen(
      erased_access(spec), seq_len, par_len, source_draw{&spec, std::move(sources.prefix)},
      source_draw{&spec, std::move(sources.left)}, source_draw{&spec, std::move(sources.right)});
}

std::string print_triple(const erased_spec& spec, const erased_triple& t) {
  return Util::print_triple_vertical([&spec](const cmd_ref& c) { return spec.show_cmd(c.get()); },
                                     t);
}

QCheck::Shrink::shrinker<erased_triple> shrink_triple(const erased_spec& spec,
                                                      triple_sources sources) {
  return Internal::walk::shrink_triple(erased_access(spec),
                                       source_shrink{&spec, std::move(sources.prefix)},
                                       source_shrink{&spec, std::move(sources.left)},
                                       source_shrink{&spec, std::move(sources.right)});
}

QCheck::Shrink::shrinker<erased_triple> triple_shrinker(
    const erased_spec& spec, QCheck::Shrink::shrinker<erased_triple> standard) {
  return triple_shrinker(spec, std::move(standard), spec.shrink_mode);
}

QCheck::Shrink::shrinker<erased_triple> triple_shrinker(
    const erased_spec& spec, QCheck::Shrink::shrinker<erased_triple> standard, shrinking mode) {
  if (mode != shrinking::thorough) return standard;
  return Internal::walk::thorough_triple_shrinker(erased_access(spec), std::move(standard));
}

bool shrink_cmd_list_elems(const erased_spec& spec, const arb_source& source,
                           const erased_list& cmds, const void* state,
                           QCheck::Iter::consumer<erased_list> k) {
  return Internal::walk::shrink_elems_along(erased_model{&spec}, source_shrink{&spec, source}, cmds,
                                            state_box::copy_of(spec, state), std::move(k));
}

}  // namespace STM::detail
