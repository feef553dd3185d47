// Backtraces of exceptions. C++ keeps no trace of where an exception was
// raised, so a trace is only available from a source that captures the call
// stack at the throw site. The core records nothing itself: a program that
// wants traces links the throw hook ("qcheck/throw_hook.h") and installs it,
// which registers it here as the source. Without a source every trace is "".
#pragma once

#include <string>

namespace QCheck::Backtrace {

/// Turns capturing at throw time on or off (off by default). Set it before
/// the tests run; a source reads it at every throw.
void set_recording(bool on) noexcept;
/// Whether capturing is on.
bool recording() noexcept;

/// A source of traces: called inside a catch block, the trace of the
/// exception being handled, one "Raised at"/"Called from" frame per line
/// (innermost first, each line ending in a newline), or "".
using source = std::string (*)();
/// Makes `s` the source of traces (null for none). Call at start-up, before
/// the tests run.
void set_source(source s) noexcept;

/// Inside a catch block: the source's trace of the exception being handled;
/// "" when recording is off, no source is registered, or nothing was
/// captured for it.
std::string of_current_exception();

}  // namespace QCheck::Backtrace
