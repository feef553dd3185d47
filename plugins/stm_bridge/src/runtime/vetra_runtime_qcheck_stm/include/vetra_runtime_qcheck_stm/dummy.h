// The witness of a result whose type the specification does not describe.
#pragma once

#include "STM/res.h"
#include "STM/rtype.h"
#include "STM/rtype_show.h"
#include "values/unit.h"

namespace Vetra_runtime_qcheck_stm {

/// The witness case for results of an undescribed type.
inline constexpr STM::rtype_case Dummy{"Vetra_runtime_qcheck_stm.Dummy", 0};

/// `Dummy` with a printer that shows "unknown value" for any value.
extern const STM::rtype_show<Values::unit> dummy;

/// Whether the witness of `r` is the `Dummy` case (identity of the case).
inline bool is_dummy(const STM::res& r) {
  return r.type().is(Dummy);
}

}  // namespace Vetra_runtime_qcheck_stm
