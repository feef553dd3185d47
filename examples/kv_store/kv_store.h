// The module under test: a key-value store. Its entries live in
// kv_store.cpp, so that a file that uses the store (its test among them)
// does not compile the container behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Kv_store {
 public:
  Kv_store();
  ~Kv_store();

  void put(const std::string& key, std::int64_t value);
  std::optional<std::int64_t> get(const std::string& key) const;
  /// Whether the key was there.
  bool remove(const std::string& key);
  std::int64_t size() const;

 private:
  struct entries;
  std::unique_ptr<entries> entries_;
};
