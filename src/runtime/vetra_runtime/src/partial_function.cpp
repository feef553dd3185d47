/*
 * Compares Partial_function exceptions by wrapped exception and location, and turns one into the
 * message text of the exception service.
 */
#include "vetra_runtime/partial_function.h"

#include "format/printf.h"
#include "internal.h"

namespace Vetra_runtime {

bool Partial_function::equal_args(const Exn::exception& other) const {
  const auto& o = static_cast<const Partial_function&>(other);
  return exn_ == o.exn_ && loc_ == o.loc_;
}

std::optional<std::string> detail::partial_function_message(const Exn::value& e) {
  const Partial_function* outer = e.as<Partial_function>();
  if (outer == nullptr) return std::nullopt;
  // One level of nesting is looked through; deeper ones get their own
  // message through the service below.
  const Partial_function* chosen = outer->exn().as<Partial_function>();
  // If the wrapped exception is itself a Partial_function, that inner one supplies both location
  // and exception, and the outer location is not printed.
  if (chosen == nullptr) chosen = outer;
  const std::string loc_text = Format::sprintf("%a", pp_loc, chosen->loc());
  // May re-enter this function through the registered hook, each time on a more deeply nested
  // exception.
  const std::string exn_text = Exn::to_string(chosen->exn());
  return "Partial function in specification\n" + loc_text +
         "\nA partial function used in the specification was called out of its definition\n"
         "domain, raising the following exception:\n" +
         exn_text;
}

}  // namespace Vetra_runtime
