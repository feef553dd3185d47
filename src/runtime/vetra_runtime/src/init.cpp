/*
 * Builds the location and report printers and registers the Partial_function text hook once, even
 * under concurrent calls.
 */
#include "vetra_runtime/init.h"

#include <mutex>

#include "exn/exn.h"
#include "internal.h"

namespace Vetra_runtime {

void initialise() {
  static std::once_flag once;
  std::call_once(once, [] {
    detail::location_printer();
    detail::report_printers_table();
    Exn::register_text_hook(detail::partial_function_message);
  });
}

}  // namespace Vetra_runtime
