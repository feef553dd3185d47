// Start-up of the specification runtime.
#pragma once

namespace Vetra_runtime {

/// Builds the library's printers and registers the `Partial_function`
/// message with the exception-text service. Call once at start-up, before
/// any test runs; later calls do nothing.
void initialise();

}  // namespace Vetra_runtime
