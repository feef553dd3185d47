// Instrumented synchronisation primitives for the controlled mode of the
// parallel test: an atomic, a mutex, a condition variable and
// `yield_point(label)`.
//
// Outside a controlled run they behave as `std::atomic`, `std::mutex` and
// `std::condition_variable`, at the cost of one thread-local load and a
// branch per operation. Inside one (the worker threads of a controlled run),
// every operation is a switch point: the thread stops before it and the
// scheduler decides which thread goes on. The code between two switch
// points runs as one atomic step. Plain memory accesses are not switch
// points: a race on a plain variable is not explored (keep the stress mode
// and ThreadSanitizer for those).
//
// A class under test takes the primitives either as a template parameter
// (see `STM::sched::std_primitives` and `STM::sched::primitives`) or through
// an alias that a test build chooses (see docs/concurrency.md).
//
// Each object may carry a name (a string that outlives it, usually a
// literal) shown in the interleaving of a failure; without one it is shown
// as its kind and the order of its first use in the run ("mutex 2").
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <type_traits>

#include "STM/detail/sched_hooks.h"

namespace STM::sched {

/// A switch point with a label, shown in the interleaving; nothing outside
/// a controlled run.
inline void yield_point(std::string_view label = {}) {
  if (detail::thread_slot* t = detail::current) detail::yield(t, label);
}

/// An atomic value with the operations of `std::atomic<T>`; every
/// operation is a switch point.
template <class T>
class atomic {
 public:
  static constexpr bool is_always_lock_free = std::atomic<T>::is_always_lock_free;

  constexpr atomic() noexcept(std::is_nothrow_default_constructible_v<T>) : v_() {}
  constexpr atomic(T desired, const char* name = nullptr) noexcept : v_(desired), name_(name) {}
  atomic(const atomic&) = delete;
  atomic& operator=(const atomic&) = delete;

  T load(std::memory_order o = std::memory_order_seq_cst) const {
    at(detail::op_kind::load);
    return v_.load(o);
  }
  void store(T desired, std::memory_order o = std::memory_order_seq_cst) {
    at(detail::op_kind::store);
    v_.store(desired, o);
  }
  T exchange(T desired, std::memory_order o = std::memory_order_seq_cst) {
    at(detail::op_kind::exchange);
    return v_.exchange(desired, o);
  }
  bool compare_exchange_weak(T& expected, T desired,
                             std::memory_order o = std::memory_order_seq_cst) {
    at(detail::op_kind::compare_exchange);
    // A weak exchange that fails spuriously would be a source of change the
    // scheduler does not control: the strong one stands in for it.
    return v_.compare_exchange_strong(expected, desired, o);
  }
  bool compare_exchange_weak(T& expected, T desired, std::memory_order success,
                             std::memory_order failure) {
    at(detail::op_kind::compare_exchange);
    return v_.compare_exchange_strong(expected, desired, success, failure);
  }
  bool compare_exchange_strong(T& expected, T desired,
                               std::memory_order o = std::memory_order_seq_cst) {
    at(detail::op_kind::compare_exchange);
    return v_.compare_exchange_strong(expected, desired, o);
  }
  bool compare_exchange_strong(T& expected, T desired, std::memory_order success,
                               std::memory_order failure) {
    at(detail::op_kind::compare_exchange);
    return v_.compare_exchange_strong(expected, desired, success, failure);
  }

  T fetch_add(T arg,
              std::memory_order o = std::memory_order_seq_cst) requires std::is_integral_v<T> {
    at(detail::op_kind::fetch_add);
    return v_.fetch_add(arg, o);
  }
  T fetch_sub(T arg,
              std::memory_order o = std::memory_order_seq_cst) requires std::is_integral_v<T> {
    at(detail::op_kind::fetch_sub);
    return v_.fetch_sub(arg, o);
  }
  T fetch_and(T arg,
              std::memory_order o = std::memory_order_seq_cst) requires std::is_integral_v<T> {
    at(detail::op_kind::fetch_and);
    return v_.fetch_and(arg, o);
  }
  T fetch_or(T arg,
             std::memory_order o = std::memory_order_seq_cst) requires std::is_integral_v<T> {
    at(detail::op_kind::fetch_or);
    return v_.fetch_or(arg, o);
  }
  T fetch_xor(T arg,
              std::memory_order o = std::memory_order_seq_cst) requires std::is_integral_v<T> {
    at(detail::op_kind::fetch_xor);
    return v_.fetch_xor(arg, o);
  }

  operator T() const { return load(); }
  T operator=(T desired) {
    store(desired);
    return desired;
  }
  T operator++() requires std::is_integral_v<T> { return fetch_add(1) + 1; }
  T operator++(int) requires std::is_integral_v<T> { return fetch_add(1); }
  T operator--() requires std::is_integral_v<T> { return fetch_sub(1) - 1; }
  T operator--(int) requires std::is_integral_v<T> { return fetch_sub(1); }
  T operator+=(T arg) requires std::is_integral_v<T> { return fetch_add(arg) + arg; }
  T operator-=(T arg) requires std::is_integral_v<T> { return fetch_sub(arg) - arg; }
  T operator&=(T arg) requires std::is_integral_v<T> { return fetch_and(arg) & arg; }
  T operator|=(T arg) requires std::is_integral_v<T> { return fetch_or(arg) | arg; }
  T operator^=(T arg) requires std::is_integral_v<T> { return fetch_xor(arg) ^ arg; }

 private:
  void at(detail::op_kind k) const {
    if (detail::thread_slot* t = detail::current) detail::atomic_op(t, k, this, name_);
  }
  std::atomic<T> v_;
  const char* name_ = nullptr;
};

class condition_variable;

/// A mutex (lock, try_lock, unlock), for `std::lock_guard`,
/// `std::unique_lock` and `std::scoped_lock`. In a controlled run a thread
/// that would block on it is not chosen until the holder unlocks; locking
/// a mutex the thread already holds is a deadlock.
class mutex {
 public:
  constexpr explicit mutex(const char* name = nullptr) noexcept : name_(name) {}
  mutex(const mutex&) = delete;
  mutex& operator=(const mutex&) = delete;

  void lock() {
    if (detail::thread_slot* t = detail::current) {
      detail::mutex_lock(t, &state_, name_);
    } else {
      m_.lock();
    }
  }
  bool try_lock() {
    if (detail::thread_slot* t = detail::current) return detail::mutex_try_lock(t, &state_, name_);
    return m_.try_lock();
  }
  void unlock() {
    if (detail::thread_slot* t = detail::current) {
      detail::mutex_unlock(t, &state_, name_);
    } else {
      m_.unlock();
    }
  }

 private:
  friend class condition_variable;
  std::mutex m_;
  /// Who holds it in a controlled run (the real mutex is then not used).
  detail::mutex_state state_;
  const char* name_;
};

/// A condition variable over `std::unique_lock<STM::sched::mutex>`. In a
/// controlled run a waiting thread is not chosen until it is notified (or,
/// when the run allows spurious wake-ups, whenever the scheduler picks it);
/// `notify_one` wakes the thread that has waited longest.
class condition_variable {
 public:
  explicit condition_variable(const char* name = nullptr) noexcept : name_(name) {}
  condition_variable(const condition_variable&) = delete;
  condition_variable& operator=(const condition_variable&) = delete;

  void wait(std::unique_lock<mutex>& lock) {
    mutex& m = *lock.mutex();
    if (detail::thread_slot* t = detail::current) {
      detail::cv_wait(t, this, name_, &m.state_, m.name_);
    } else {
      std::unique_lock<std::mutex> inner(m.m_, std::adopt_lock);
      cv_.wait(inner);
      inner.release();
    }
  }
  template <class Predicate>
  void wait(std::unique_lock<mutex>& lock, Predicate pred) {
    while (!pred()) wait(lock);
  }
  void notify_one() {
    if (detail::thread_slot* t = detail::current) {
      detail::cv_notify(t, this, name_, false);
    } else {
      cv_.notify_one();
    }
  }
  void notify_all() {
    if (detail::thread_slot* t = detail::current) {
      detail::cv_notify(t, this, name_, true);
    } else {
      cv_.notify_all();
    }
  }

 private:
  std::condition_variable cv_;
  const char* name_;
};

/// The primitives as a class's template parameter takes them: the standard
/// types, for production builds ...
struct std_primitives {
  template <class T>
  using atomic = std::atomic<T>;
  using mutex = std::mutex;
  using condition_variable = std::condition_variable;
  static void yield_point(std::string_view = {}) noexcept {}
};

/// ... and the instrumented ones, for a test under the controlled mode.
struct primitives {
  template <class T>
  using atomic = STM::sched::atomic<T>;
  using mutex = STM::sched::mutex;
  using condition_variable = STM::sched::condition_variable;
  static void yield_point(std::string_view label = {}) { STM::sched::yield_point(label); }
};

}  // namespace STM::sched
