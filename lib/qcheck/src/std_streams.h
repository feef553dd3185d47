// The three standard descriptors at start-up. A descriptor left closed by
// the caller would be the next one a file is opened on, so the shrink log
// could become standard output; each closed one is opened on /dev/null.
#pragma once

namespace QCheck_base_runner::Std_streams {

/// Opens each closed descriptor 0, 1, 2 on /dev/null (idempotent). When
/// /dev/null cannot be opened, writes why on standard error (if it is open)
/// and exits with status 2.
void ensure_open();

/// Whether `ensure_open` found standard output closed: the runner's output
/// is then lost, and reported as such.
bool stdout_was_closed() noexcept;

}  // namespace QCheck_base_runner::Std_streams
