// Three counters meant to be shared between threads. Only the first is
// wrong: its increment reads the value, then writes it back plus one, so
// two increments that overlap can both read the same value and one of
// them is lost. Each read and each write is atomic (no undefined
// behaviour); the increment as a whole is not.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class Racy_counter {
 public:
  void incr() {
    const std::int64_t read = value_.load(std::memory_order_relaxed);
    // Stands for the work a real operation does between its read and its
    // write. It widens the window, so that the lost update shows within a
    // few runs even when the machine is loaded or the two threads share a
    // core.
    std::this_thread::yield();
    value_.store(read + 1, std::memory_order_relaxed);
  }
  std::int64_t get() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> value_{0};
};

class Atomic_counter {
 public:
  void incr() { value_.fetch_add(1); }
  std::int64_t get() const { return value_.load(); }

 private:
  std::atomic<std::int64_t> value_{0};
};

class Locked_counter {
 public:
  void incr() {
    std::lock_guard<std::mutex> lock(m_);
    ++value_;
  }
  std::int64_t get() const {
    std::lock_guard<std::mutex> lock(m_);
    return value_;
  }

 private:
  mutable std::mutex m_;
  std::int64_t value_ = 0;
};
