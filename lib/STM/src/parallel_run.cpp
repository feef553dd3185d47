// The two worker threads of a parallel run, and the replay line.
#include <errno.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "STM/parallel_walks.h"
#include "qcheck/seed.h"

namespace STM::detail {
namespace {

/// Shared by the caller and both workers; outlives a timed-out run.
struct rendezvous {
  std::atomic<int> arrived{0};
  /// Set when the second thread could not be started: skip the body.
  std::atomic<bool> cancelled{false};
  std::mutex m;
  std::condition_variable cv;
  int finished = 0;            // guarded by m
  std::exception_ptr escaped;  // guarded by m: the first exception out of a body
};

inline void cpu_relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

/// Waits until both workers arrived. Spinning rather than blocking: a woken
/// thread can take tens of microseconds to run again, long enough for the
/// other one to finish its list before it starts. On a crowded machine the
/// spinning yields now and then so that the other worker gets to arrive.
void meet(std::atomic<int>& arrived) noexcept {
  arrived.fetch_add(1, std::memory_order_acq_rel);
  for (unsigned spins = 1; arrived.load(std::memory_order_acquire) < 2; ++spins) {
    if (spins % 1024 == 0) {
      std::this_thread::yield();
    } else {
      cpu_relax();
    }
  }
}

/// Runs `before` (when given), meets the other worker, runs `body`.
void worker(const std::shared_ptr<rendezvous>& rv, const std::function<void()>* before,
            const std::function<void()>& body) noexcept {
  std::exception_ptr escaped;
  try {
    if (before != nullptr && !rv->cancelled.load(std::memory_order_acquire)) (*before)();
  } catch (...) {
    escaped = std::current_exception();
  }
  meet(rv->arrived);
  if (!escaped && !rv->cancelled.load(std::memory_order_acquire)) {
    try {
      body();
    } catch (...) {
      escaped = std::current_exception();
    }
  }
  if (escaped) rv->cancelled.store(true, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(rv->m);
    if (escaped && !rv->escaped) rv->escaped = escaped;
    ++rv->finished;
  }
  rv->cv.notify_all();
}

}  // namespace

bool run_two(std::function<void()> prefix, std::function<void()> left, std::function<void()> right,
             std::chrono::milliseconds limit) {
  auto rv = std::make_shared<rendezvous>();
  std::thread a(
      [rv, before = std::move(prefix), body = std::move(left)] { worker(rv, &before, body); });
  std::thread b;
  try {
    b = std::thread([rv, body = std::move(right)] { worker(rv, nullptr, body); });
  } catch (...) {
    rv->cancelled.store(true, std::memory_order_release);
    rv->arrived.fetch_add(1, std::memory_order_acq_rel);
    a.join();
    throw;
  }
  bool done = false;
  {
    std::unique_lock<std::mutex> lock(rv->m);
    done = rv->cv.wait_for(lock, limit, [&] { return rv->finished == 2; });
  }
  if (!done) {
    a.detach();
    b.detach();
    return false;
  }
  a.join();
  b.join();
  if (rv->escaped) std::rethrow_exception(rv->escaped);
  return true;
}

std::string replay_line(std::int64_t seed) {
  // "--seed" means nothing to a host such as GoogleTest, which prints its own line.
  if (QCheck_base_runner::host_replays()) return "";
  const std::string program = program_invocation_name;
  if (seed >= 0) {
    return "replay with: " + program + " --seed " + std::to_string(seed) + "\n";
  }
  return "replay with: " + program +
         " --seed N, where N is the random seed printed at the start of the run\n";
}

}  // namespace STM::detail
