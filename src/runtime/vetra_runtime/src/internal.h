// Pieces of the library that the module initialisation builds or registers.
#pragma once

#include <optional>
#include <string>

#include "exn/exn.h"
#include "format/fmt.h"
#include "vetra_runtime/location.h"

namespace Vetra_runtime::detail {

/// The location printer, built on first use.
const Fmt::t<location>& location_printer();

/// The report printers, built on first use.
struct report_printers;
const report_printers& report_printers_table();

/// The exception-text service's message for a `Partial_function`; nothing
/// for any other exception.
std::optional<std::string> partial_function_message(const Exn::value& e);

}  // namespace Vetra_runtime::detail
