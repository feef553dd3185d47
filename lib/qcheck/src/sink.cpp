/*
 * Wraps a C stream so that writing never throws or stops the run; the first error is kept for the
 * owner to query or report.
 */
#include "sink.h"

#include <cerrno>
#include <cstring>

namespace QCheck_base_runner {

sink::sink(std::FILE* file, std::string what, bool report_at_once) noexcept
    : file_(file), what_(std::move(what)), report_at_once_(report_at_once) {}

void sink::put(std::string_view text) {
  // A null file makes the sink do nothing, as for a run without a shrink log.
  if (file_ == nullptr || text.empty()) return;
  // Cleared so that an older error is not taken for this one.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed(errno);
}

void sink::flush() {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0) failed(errno);
}

void sink::lose(int err) noexcept {
  if (error_ == 0) error_ = err;
}

void sink::failed(int err) {
  if (error_ != 0) return;  // the first failure is the one reported
  // error_ must become nonzero even if errno was not set.
  error_ = err != 0 ? err : EIO;
  if (report_at_once_) report();
}

void sink::report() const {
  if (error_ == 0) return;
  std::fprintf(stderr, "Error writing %s: %s\n", what_.c_str(), std::strerror(error_));
  std::fflush(stderr);
}

}  // namespace QCheck_base_runner
