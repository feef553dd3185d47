// The two maps over one std::map under one mutex each.
#include "maps.h"

#include <map>
#include <mutex>
#include <thread>

struct Map_entries {
  mutable std::mutex m;
  std::map<std::string, std::int64_t> map;

  void put(const std::string& k, std::int64_t v) {
    std::lock_guard<std::mutex> lock(m);
    map[k] = v;
  }
  std::optional<std::int64_t> get(const std::string& k) const {
    std::lock_guard<std::mutex> lock(m);
    auto it = map.find(k);
    return it == map.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }
};

Map_base::Map_base() : entries_(std::make_unique<Map_entries>()) {}
Map_base::~Map_base() = default;

void Map_base::put(const std::string& k, std::int64_t v) {
  entries_->put(k, v);
}

std::optional<std::int64_t> Map_base::get(const std::string& k) const {
  return entries_->get(k);
}

void Locked_map::add(const std::string& k, std::int64_t d) {
  std::lock_guard<std::mutex> lock(entries_->m);
  entries_->map[k] += d;
}

void Split_lock_map::add(const std::string& k, std::int64_t d) {
  const std::int64_t read = get(k).value_or(0);
  // The lock is free here: another thread's add can slip in. The pause
  // stands for work done between the two locked steps and widens that
  // window, so the lost update shows even on a loaded machine.
  std::this_thread::yield();
  put(k, read + d);
}
