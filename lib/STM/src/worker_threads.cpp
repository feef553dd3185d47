// The worker threads of a parallel run.
#include "worker_threads.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace STM::detail {
namespace {

/// Shared by the caller and the workers; outlives an abandoned run.
struct rendezvous {
  explicit rendezvous(int n) : parties(n) {}
  /// The workers of the run.
  const int parties;
  /// Becomes 1 when the first worker is done with the prefix (or skipped it).
  std::atomic<int> prefix_done{0};
  std::atomic<int> arrived{0};
  /// Set when a body must not run: a thread could not be started,
  /// a body threw, or the caller gave up on the run.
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

bool cancelled(const rendezvous& rv) noexcept {
  return rv.cancelled.load(std::memory_order_acquire);
}

/// Waits until every worker arrived, or the run is cancelled. Spinning
/// rather than blocking: a woken thread can take tens of microseconds to run
/// again, long enough for another one to finish its list before it starts.
/// On a crowded machine the spinning yields now and then so that the other
/// workers get to arrive.
void meet(rendezvous& rv) noexcept {
  rv.arrived.fetch_add(1, std::memory_order_acq_rel);
  for (unsigned spins = 1; rv.arrived.load(std::memory_order_acquire) < rv.parties; ++spins) {
    if (spins % 1024 == 0) {
      if (cancelled(rv)) return;
      std::this_thread::yield();
    } else {
      cpu_relax();
    }
  }
}

/// Runs `before` (when given) and tells the other workers, or sleeps until
/// the first worker has run it; meets the other workers, runs `body`.
void worker(const std::shared_ptr<rendezvous>& rv, const std::function<void()>* before,
            const std::function<void()>& body) noexcept {
  std::exception_ptr escaped;
  if (before != nullptr) {
    try {
      if (!cancelled(*rv)) (*before)();
    } catch (...) {
      escaped = std::current_exception();
    }
    rv->prefix_done.store(1, std::memory_order_release);
    rv->prefix_done.notify_all();
  } else {
    // A prefix may take long: sleep through it rather than spin.
    rv->prefix_done.wait(0, std::memory_order_acquire);
  }
  meet(*rv);
  if (!escaped && !cancelled(*rv)) {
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

/// Cancels the run and wakes the workers still waiting for the prefix.
void cancel(rendezvous& rv) noexcept {
  rv.cancelled.store(true, std::memory_order_release);
  rv.prefix_done.store(1, std::memory_order_release);
  rv.prefix_done.notify_all();
}

}  // namespace

bool run_threads(std::function<void()> prefix, std::vector<std::function<void()>> bodies,
                 std::chrono::milliseconds limit) {
  const int n = static_cast<int>(bodies.size());
  auto rv = std::make_shared<rendezvous>(n);
  std::vector<std::thread> workers;
  workers.reserve(bodies.size());
  try {
    workers.emplace_back([rv, before = std::move(prefix), body = std::move(bodies[0])] {
      worker(rv, &before, body);
    });
    for (int k = 1; k < n; ++k) {
      workers.emplace_back([rv, body = std::move(bodies[static_cast<std::size_t>(k)])] {
        worker(rv, nullptr, body);
      });
    }
  } catch (...) {
    // The workers started return without running their bodies: the ones
    // that could not start count as arrived.
    rv->cancelled.store(true, std::memory_order_release);
    rv->arrived.fetch_add(n - static_cast<int>(workers.size()), std::memory_order_acq_rel);
    cancel(*rv);
    for (std::thread& w : workers) w.join();
    throw;
  }
  bool done = false;
  {
    using clock = std::chrono::steady_clock;
    auto all_returned = [&] { return rv->finished == n; };
    std::unique_lock<std::mutex> lock(rv->m);
    const clock::time_point now = clock::now();
    // A limit past the clock's range waits without one.
    if (limit >=
        std::chrono::duration_cast<std::chrono::milliseconds>(clock::time_point::max() - now)) {
      rv->cv.wait(lock, all_returned);
      done = true;
    } else {
      done = rv->cv.wait_until(lock, now + limit, all_returned);
    }
  }
  if (!done) {
    // A worker still waiting for the others gives up instead of spinning
    // for as long as another one hangs.
    cancel(*rv);
    for (std::thread& w : workers) w.detach();
    return false;
  }
  for (std::thread& w : workers) w.join();
  if (rv->escaped) std::rethrow_exception(rv->escaped);
  return true;
}

}  // namespace STM::detail
