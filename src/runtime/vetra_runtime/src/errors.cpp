/*
 * Gathers violations in a report, then prints the report to standard error and throws it as one
 * Error. register_ only prepends, so nothing is shown until report runs.
 */
#include "vetra_runtime/errors.h"

#include <utility>

#include "format/fmt.h"
#include "format/printf.h"

namespace Vetra_runtime {

// The downcast is unchecked, so other must already be known to be an Error.
bool Error::equal_args(const Exn::exception& other) const {
  return report_ == static_cast<const Error&>(other).report_;
}

namespace Errors {

error_report create(location loc, std::string fun_name) {
  return error_report{std::move(loc), std::move(fun_name), {}};
}

void register_(error_report& report, error e) {
  report.errors = Plist::plist<error>::cons(std::move(e), std::move(report.errors));
}

void report(const error_report& report) {
  if (report.errors.empty()) return;
  Format::fprintf(Fmt::stderr_formatter(), "%a@.", pp_error_report, report);
  throw Error(report);
}

}  // namespace Errors
}  // namespace Vetra_runtime
