// The module under test: a key-value store over std::map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class Kv_store {
 public:
  void put(const std::string& key, std::int64_t value) { entries_[key] = value; }
  std::optional<std::int64_t> get(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  }
  /// Whether the key was there.
  bool remove(const std::string& key) { return entries_.erase(key) != 0; }
  std::int64_t size() const { return static_cast<std::int64_t>(entries_.size()); }

 private:
  std::map<std::string, std::int64_t> entries_;
};
