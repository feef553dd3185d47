// Backtraces of exceptions. C++ keeps no trace of where an exception was
// raised, so while recording is on every throw (ours or not) captures the
// call stack at the throw site; a handler asks for the trace of the
// exception it is handling. The capture hooks the runtime's throw entry.
#pragma once

#include <string>

namespace QCheck::Backtrace {

/// Turns capturing at throw time on or off (off by default). Set it before
/// the tests run; it is read at every throw.
void set_recording(bool on) noexcept;
/// Whether capturing is on.
bool recording() noexcept;
/// Inside a catch block: the trace of the exception being handled, one
/// "Raised at" frame per line (innermost first, each line ending in a
/// newline); "" when recording is off or nothing was captured for it.
std::string of_current_exception();

}  // namespace QCheck::Backtrace
