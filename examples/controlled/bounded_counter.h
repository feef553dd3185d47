// A counter that never goes past a bound, meant to be shared by threads. It
// takes its primitives as a template parameter: `STM::sched::std_primitives`
// (the default: std::atomic) in production, `STM::sched::primitives` under
// the controlled mode.
//
// The racy increment checks the bound with one atomic load and then adds
// with a second atomic operation: two threads can both see one below the
// bound and both add. Nothing stands between the two operations, so the
// window is a few instructions wide and a stress run rarely hits it; the
// controlled scheduler switches threads at every atomic operation and finds
// it. The correct increment adds with a compare-exchange loop.
#pragma once

#include <cstdint>

#include "STM/sched.h"

template <class P = STM::sched::std_primitives, bool Racy = true>
class Bounded_counter {
 public:
  static constexpr std::int64_t bound = 2;

  /// Adds one unless the bound is reached; whether it added.
  bool incr() {
    if constexpr (Racy) {
      if (value_.load() >= bound) return false;
      value_.fetch_add(1);
      return true;
    } else {
      std::int64_t v = value_.load();
      do {
        if (v >= bound) return false;
      } while (!value_.compare_exchange_weak(v, v + 1));
      return true;
    }
  }
  std::int64_t get() const { return value_.load(); }

 private:
  typename P::template atomic<std::int64_t> value_{0};
};
