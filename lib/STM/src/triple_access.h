// The triple walks' access to an erased specification (see "triple_walks.h"
// and the run of a triple in triple_run.cpp): the one instance of the walks,
// compiled in the library.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/interleavings.h"
#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "erased_model.h"
#include "qcheck/iter.h"

namespace STM::detail {

struct erased_access : erased_model {
  using sut = sut_box;
  /// Shared: the access is copied into every generator, shrinker and run.
  std::shared_ptr<const state_box> init_state;

  explicit erased_access(const erased_spec& s)
      : erased_model{&s}, init_state(std::make_shared<const state_box>(state_box::initial(s))) {}

  const state& init() const { return *init_state; }
  bool interleavings_ok(const std::vector<cmd>& prefix, const std::vector<cmd>& left,
                        const std::vector<cmd>& right, const state& s) const {
    return all_interleavings_ok(*spec, span_of(prefix), span_of(left), span_of(right), s.get());
  }
  bool shrinks_at(const state& s) const {
    return spec->shrinks(spec->cmd_arbitrary(s.get()).get());
  }
  QCheck::Iter::iter<cmd> shrink_at(const cmd& c, const state& s) const {
    std::shared_ptr<const void> arb = spec->cmd_arbitrary(s.get());
    if (!spec->shrinks(arb.get())) return QCheck::Iter::empty<cmd>();
    return cmd_candidates(spec, std::move(arb), c);
  }
  std::string show_cmd(const cmd& c) const { return spec->show_cmd(c.get()); }
  sut make_sut() const { return sut(*spec); }
  void cleanup(sut& x) const { spec->cleanup(x.get()); }
  res run(const cmd& c, sut& x) const { return spec->run(c.get(), x.get()); }
};

}  // namespace STM::detail
