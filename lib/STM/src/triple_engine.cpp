// The engine of triples over the table of a specification: a triple is
// drawn and shrunk as a prefix and two lists by the lists engine, through
// the adapters here.
#include "STM/detail/triple_engine.h"

#include <memory>
#include <utility>

#include "STM/detail/lists_engine.h"
#include "erased_model.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

// Left becomes list 0 and right list 1; `triple_of` and `spec_sources` rely on the same order.
lists_sources as_lists(triple_sources s) {
  return {std::move(s.prefix), {std::move(s.left), std::move(s.right)}};
}

erased_lists lists_of(const erased_triple& t) {
  return {std::get<0>(t), {std::get<1>(t), std::get<2>(t)}};
}

// Indexes the lists unchecked, so `l` must hold at least two.
erased_triple triple_of(erased_lists&& l) {
  return {std::move(l.prefix), std::move(l.lists[0]), std::move(l.lists[1])};
}

}  // namespace

// Asks the lists engine for the sources of two parallel lists and unpacks them by position.
triple_sources spec_sources(const erased_spec& spec) {
  lists_sources own = spec_sources(spec, 2);
  return {std::move(own.prefix), std::move(own.lists[0]), std::move(own.lists[1])};
}

QCheck::Gen::gen<erased_triple> triple_gen(const erased_spec& spec, std::int64_t seq_len,
                                           std::int64_t par_len, triple_sources sources) {
  // The lists engine does all the drawing; the map only reshapes its result, taken by value so
  // that the command lists can be moved out.
  return QCheck::Gen::map([](erased_lists l) { return triple_of(std::move(l)); },
                          lists_gen(spec, seq_len, par_len, as_lists(std::move(sources))));
}

std::string print_triple(const erased_spec& spec, const erased_triple& t) {
  return Util::print_triple_vertical([&spec](const cmd_ref& c) { return spec.show_cmd(c.get()); },
                                     t);
}

// The walk itself works on lists: `lists_of` converts the triple going in, `triple_of` each
// candidate coming out.
QCheck::Shrink::shrinker<erased_triple> shrink_triple(const erased_spec& spec,
                                                      triple_sources sources) {
  return shrinker_over<erased_triple>(spec, lists_of, triple_of,
                                      standard_walk_with(as_lists(std::move(sources))));
}

QCheck::Shrink::shrinker<erased_triple> triple_shrinker(
    const erased_spec& spec, QCheck::Shrink::shrinker<erased_triple> standard) {
  return triple_shrinker(spec, std::move(standard), spec.shrink_mode);
}

// `mode` decides here, whatever `spec.shrink_mode` says; the overload above passes the declared
// one. Any mode but thorough, `unspecified` included, returns `standard` unchanged.
QCheck::Shrink::shrinker<erased_triple> triple_shrinker(
    const erased_spec& spec, QCheck::Shrink::shrinker<erased_triple> standard, shrinking mode) {
  if (mode != shrinking::thorough) return standard;
  QCheck::Shrink::shrinker<erased_triple> added =
      shrinker_over<erased_triple>(spec, lists_of, triple_of, lists_thorough_candidates);
  // The added candidates follow the standard ones, so they are reached only once no standard
  // candidate has been accepted.
  return [standard = std::move(standard), added = std::move(added)](const erased_triple& t) {
    return QCheck::Iter::append(standard(t), added(t));
  };
}

}  // namespace STM::detail
