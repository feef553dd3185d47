/*
 * Keeps a recording flag and a trace source in two atomics; a backtrace is asked of the source
 * only while recording is on, and is empty when no source is set.
 */
#include "qcheck/backtrace.h"

#include <atomic>

namespace QCheck::Backtrace {
namespace {

std::atomic<bool> recording_flag{false};
std::atomic<source> trace_source{nullptr};

}  // namespace

void set_recording(bool on) noexcept {
  recording_flag.store(on, std::memory_order_relaxed);
}
bool recording() noexcept {
  return recording_flag.load(std::memory_order_relaxed);
}

void set_source(source s) noexcept {
  trace_source.store(s, std::memory_order_release);
}

std::string of_current_exception() {
  if (!recording()) return "";
  const source s = trace_source.load(std::memory_order_acquire);
  return s != nullptr ? s() : "";
}

}  // namespace QCheck::Backtrace
