// An output stream of the runner that remembers its first failed write, so
// that output lost to a full disk, a closed descriptor or a closed pipe is
// reported instead of passing for success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace QCheck_base_runner {

class sink {
 public:
  /// `what` names the stream in the report ("standard output", "the shrink
  /// log FILE"). With `report_at_once` the first failure is reported on
  /// standard error when it happens; otherwise the owner calls `report`.
  sink(std::FILE* file, std::string what, bool report_at_once = false) noexcept;

  /// Writes `text` (no flush).
  void put(std::string_view text);
  /// Flushes the stream.
  void flush();
  /// Marks the stream as lost before anything was written (`err` an errno).
  void lose(int err) noexcept;

  /// The errno of the first failure, 0 while every write went through.
  int error() const noexcept { return error_; }
  /// Writes "Error writing <what>: <reason>" on standard error.
  void report() const;

 private:
  void failed(int err);

  std::FILE* file_;
  std::string what_;
  bool report_at_once_;
  int error_ = 0;
};

}  // namespace QCheck_base_runner
