// The bridge between the state-machine engine and the specification runtime.
// Its items, in order: the seven public items of Vetra_runtime (pp_loc,
// pp_error_report, Error, Errors, Partial_function, Quorelstdlib, Z), then
// report, append, Dummy, dummy, is_dummy and Make.
#pragma once

#include "vetra_runtime/vetra_runtime.h"

namespace Vetra_runtime_qcheck_stm {

using Vetra_runtime::Error;
using Vetra_runtime::pp_error_report;
using Vetra_runtime::pp_loc;
namespace Errors = Vetra_runtime::Errors;
using Vetra_runtime::Partial_function;
namespace Quorelstdlib = Vetra_runtime::Quorelstdlib;
namespace Z = Vetra_runtime::Z;

}  // namespace Vetra_runtime_qcheck_stm

#include "vetra_runtime_qcheck_stm/dummy.h"
#include "vetra_runtime_qcheck_stm/make.h"
#include "vetra_runtime_qcheck_stm/report.h"
