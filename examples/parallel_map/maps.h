// Two string-to-integer maps meant to be shared between threads. In both,
// every access to the std::map holds the lock, so neither has a data race.
// `Split_lock_map::add` takes the lock twice, once to read the entry and
// once to write it back, so it is missing the lock over the operation as a
// whole: two adds on one key that overlap can both read the old value, and
// one of them is lost.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class Locked_map {
 public:
  void put(const std::string& k, std::int64_t v) {
    std::lock_guard<std::mutex> lock(m_);
    map_[k] = v;
  }
  std::optional<std::int64_t> get(const std::string& k) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = map_.find(k);
    return it == map_.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }
  /// Adds `d` to the entry of `k` (0 when absent).
  void add(const std::string& k, std::int64_t d) {
    std::lock_guard<std::mutex> lock(m_);
    map_[k] += d;
  }

 private:
  mutable std::mutex m_;
  std::map<std::string, std::int64_t> map_;
};

class Split_lock_map {
 public:
  void put(const std::string& k, std::int64_t v) {
    std::lock_guard<std::mutex> lock(m_);
    map_[k] = v;
  }
  std::optional<std::int64_t> get(const std::string& k) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = map_.find(k);
    return it == map_.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }
  void add(const std::string& k, std::int64_t d) {
    const std::int64_t read = get(k).value_or(0);
    // The lock is free here: another thread's add can slip in. The pause
    // stands for work done between the two locked steps and widens that
    // window, so the lost update shows even on a loaded machine.
    std::this_thread::yield();
    put(k, read + d);
  }

 private:
  mutable std::mutex m_;
  std::map<std::string, std::int64_t> map_;
};
