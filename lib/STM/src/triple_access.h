// The access of the run of a triple (triple_run.cpp) to an erased
// specification: the one instance of that walk, compiled in the library.
#pragma once

#include "STM/detail/spec_table.h"
#include "STM/res.h"
#include "erased_model.h"

namespace STM::detail {

struct erased_access : erased_model {
  using sut = sut_box;

  explicit erased_access(const erased_spec& s) : erased_model{&s} {}

  sut make_sut() const { return sut(*spec); }
  void cleanup(sut& x) const { spec->cleanup(x.get()); }
  res run(const cmd& c, sut& x) const { return spec->run(c.get(), x.get()); }
};

}  // namespace STM::detail
