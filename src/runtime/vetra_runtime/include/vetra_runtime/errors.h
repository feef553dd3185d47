// Reporting of specification violations: the report's text, the exception
// raised after a report is printed, and the operations that build reports.
#pragma once

#include <string>

#include "exn/exn.h"
#include "format/formatter.h"
#include "vetra_runtime/location.h"
#include "vetra_runtime/violation.h"

namespace Vetra_runtime {

/// Prints a report: the location line, "Runtime error in function `f'",
/// then one "  - " entry per error (newest first) boxed at column 4 when
/// printed from column 0. With no errors the last line holds two spaces.
void pp_error_report(Format::formatter& out, const error_report& report);

/// Raised by `Errors::report` after printing a non-empty report. Identity
/// "Vetra_runtime.Error"; its standard text is "Vetra_runtime.Error(_)".
class Error : public Exn::exception {
 public:
  explicit Error(error_report report)
      : exception("Vetra_runtime.Error", {Exn::other_arg{}}), report_(std::move(report)) {}

  /// The report that was printed.
  const error_report& report() const noexcept { return report_; }

  /// Structural equality of the reports.
  bool equal_args(const Exn::exception& other) const override;

 private:
  error_report report_;
};

namespace Errors {

/// A new report for function `fun_name` specified at `loc`, with no errors.
error_report create(location loc, std::string fun_name);

/// Puts `e` at the front of `report.errors`. (Named with a trailing
/// underscore because `register` is reserved in C++.)
void register_(error_report& report, error e);

/// Returns at once when `report` holds no errors; otherwise prints it on
/// standard error followed by a newline, flushes, and throws `Error`
/// carrying the report.
void report(const error_report& report);

}  // namespace Errors
}  // namespace Vetra_runtime
