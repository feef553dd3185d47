// The throw hook: captures the call stack of each exception at its throw
// site, for the backtraces of "-bt". It lives in its own library
// (stm::qcheck_backtrace) because it interposes the runtime's throw entry
// (`__cxa_throw`) for the whole program that links it; the core and the
// runner never pull it in. Until `install` is called, and while recording
// (QCheck::Backtrace::set_recording) is off, a throw costs one flag test.
#pragma once

namespace QCheck::Throw_hook {

/// Registers the hook as the source of QCheck::Backtrace traces and starts
/// capturing at throws while recording is on. Call once at start-up, before
/// the tests run (for instance first thing in main).
void install() noexcept;

}  // namespace QCheck::Throw_hook
