// The store over std::map.
#include "kv_store.h"

#include <map>

// Forwards each store operation to one ordered map owned through a pointer, turning iterators and
// counts into plain results.
struct Kv_store::entries {
  std::map<std::string, std::int64_t> map;
};

Kv_store::Kv_store() : entries_(std::make_unique<entries>()) {}
// Defaulted here because unique_ptr's deleter needs the complete entries type.
Kv_store::~Kv_store() = default;

void Kv_store::put(const std::string& key, std::int64_t value) {
  // Inserts a missing key or overwrites its value.
  entries_->map[key] = value;
}

std::optional<std::int64_t> Kv_store::get(const std::string& key) const {
  auto it = entries_->map.find(key);
  return it == entries_->map.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
}

bool Kv_store::remove(const std::string& key) {
  return entries_->map.erase(key) != 0;
}

std::int64_t Kv_store::size() const {
  return static_cast<std::int64_t>(entries_->map.size());
}
