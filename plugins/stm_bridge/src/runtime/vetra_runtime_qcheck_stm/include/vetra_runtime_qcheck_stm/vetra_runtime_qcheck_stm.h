// The bridge between the state-machine engine and the specification runtime.
// It names the runtime's public parts again in its own namespace, so that
// generated checking code needs this one namespace, and adds the violated
// postcondition report, the Dummy witness and Make, the agreement test with
// reports.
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
