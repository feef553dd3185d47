// The instrumented primitives outside a controlled run: the same results as
// the standard types, and real blocking between real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "STM/sched.h"

namespace {

/// One operation applied to an atomic of either kind: the value it returns
/// (0 for none).
struct atomic_case {
  const char* name;
  std::int64_t (*on_std)(std::atomic<std::int64_t>&);
  std::int64_t (*on_sched)(STM::sched::atomic<std::int64_t>&);
};

// The expression is pasted into two lambdas, so it must call its atomic a. Neither lambda captures
// anything, which lets both convert to the plain function pointers of the case. A comma outside
// parentheses would split the macro's arguments, hence the brackets around the store case.
#define BOTH(name, expr)                                                         \
  atomic_case {                                                                  \
    name, [](std::atomic<std::int64_t>& a) -> std::int64_t { return expr; },     \
        [](STM::sched::atomic<std::int64_t>& a) -> std::int64_t { return expr; } \
  }

TEST(Primitives, AtomicOperationsGiveWhatTheStandardAtomicGives) {
  const std::vector<atomic_case> cases = {
      BOTH("load", a.load()),
      BOTH("store", (a.store(9), a.load())),
      BOTH("exchange", a.exchange(4) * 100 + a.load()),
      BOTH("compare_exchange_strong hit",
           [&] {
             // Equals the starting value 6, so the exchange succeeds and leaves e alone.
             std::int64_t e = 6;
             return (a.compare_exchange_strong(e, 8) ? 1000 : 0) + e * 10 + a.load();
           }()),
      BOTH("compare_exchange_strong miss",
           [&] {
             // Differs from the stored 6, so the exchange fails and writes 6 into e.
             std::int64_t e = 5;
             return (a.compare_exchange_strong(e, 8) ? 1000 : 0) + e * 10 + a.load();
           }()),
      BOTH("compare_exchange_weak hit",
           [&] {
             std::int64_t e = 6;
             // The weak form may fail even when the values match; e then still holds 6, so trying
             // again is enough. The case ends with 6 * 10 + 1 = 61.
             while (!a.compare_exchange_weak(e, 1)) {
             }
             return e * 10 + a.load();
           }()),
      BOTH("fetch_add", a.fetch_add(3) * 100 + a.load()),
      BOTH("fetch_sub", a.fetch_sub(3) * 100 + a.load()),
      BOTH("fetch_and", a.fetch_and(3) * 100 + a.load()),
      BOTH("fetch_or", a.fetch_or(9) * 100 + a.load()),
      BOTH("fetch_xor", a.fetch_xor(5) * 100 + a.load()),
      BOTH("++ and --", (++a) * 1000 + (a++) * 100 + (--a) * 10 + (a--)),
      BOTH("compound assignment",
           (a += 5) * 10000 + (a -= 2) * 1000 + (a &= 7) * 100 + (a |= 8) * 10 + (a ^= 3)),
      BOTH("assignment and conversion", (a = 11) * 100 + static_cast<std::int64_t>(a)),
  };
  for (const atomic_case& c : cases) {
    // Each case gets a new pair, since the operations change the value and the exchange cases
    // count on starting from 6.
    std::atomic<std::int64_t> s{6};
    STM::sched::atomic<std::int64_t> i{6};
    EXPECT_EQ(c.on_std(s), c.on_sched(i)) << c.name;
    EXPECT_EQ(s.load(), i.load()) << c.name;
  }
}

TEST(Primitives, MutexExcludesAnotherThreadAndWorksWithTheStandardLocks) {
  STM::sched::mutex m;
  std::int64_t shared = 0;
  auto add = [&] {
    // Two threads of 2000 rounds add up to 4000 only if no increment is lost, whichever lock type
    // holds the mutex.
    for (int k = 0; k < 2000; ++k) {
      if (k % 2 == 0) {
        std::lock_guard<STM::sched::mutex> l(m);
        ++shared;
      } else {
        std::unique_lock<STM::sched::mutex> l(m);
        ++shared;
      }
    }
  };
  std::thread a(add), b(add);
  a.join();
  b.join();
  EXPECT_EQ(shared, 4000);

  m.lock();
  // Starts as true, so only a refused try_lock can make it false. The attempt needs its own
  // thread, because a standard mutex must not be tried by the thread that already owns it.
  bool other_got_it = true;
  std::thread c([&] { other_got_it = m.try_lock(); });
  c.join();
  EXPECT_FALSE(other_got_it);
  m.unlock();
  ASSERT_TRUE(m.try_lock());
  m.unlock();
}

TEST(Primitives, ConditionVariableWakesAWaiterOnAnotherThread) {
  STM::sched::mutex m;
  STM::sched::condition_variable cv;
  bool ready = false;
  std::int64_t seen = 0;
  std::thread waiter([&] {
    std::unique_lock<STM::sched::mutex> l(m);
    // The predicate covers both orders: if ready is set before the waiter gets here, it returns
    // without needing the notification.
    cv.wait(l, [&] { return ready; });
    seen = 42;
  });
  {
    // Setting the flag under the mutex keeps it from changing between the waiter's check and its
    // sleep, where the wake-up would be lost.
    std::lock_guard<STM::sched::mutex> l(m);
    ready = true;
  }
  cv.notify_one();
  waiter.join();
  EXPECT_EQ(seen, 42);
  // The mutex is free again after the wait returned and the lock went.
  ASSERT_TRUE(m.try_lock());
  m.unlock();
}

}  // namespace
