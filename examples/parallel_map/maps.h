// Two string-to-integer maps meant to be shared between threads. In both,
// every access to the entries holds the lock, so neither has a data race.
// `Split_lock_map::add` takes the lock twice, once to read the entry and
// once to write it back, so it is missing the lock over the operation as a
// whole: two adds on one key that overlap can both read the old value, and
// one of them is lost. The entries, the lock and the operations live in
// maps.cpp, so that the tests do not compile the container and the threads'
// headers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// The entries and their lock (maps.cpp).
struct Map_entries;

/// What both maps share: the entries and put and get, each under the lock.
class Map_base {
 public:
  Map_base();
  ~Map_base();

  void put(const std::string& k, std::int64_t v);
  std::optional<std::int64_t> get(const std::string& k) const;

 protected:
  std::unique_ptr<Map_entries> entries_;
};

class Locked_map : public Map_base {
 public:
  /// Adds `d` to the entry of `k` (0 when absent).
  void add(const std::string& k, std::int64_t d);
};

class Split_lock_map : public Map_base {
 public:
  /// Reads the entry under the lock, then writes the sum under it again.
  void add(const std::string& k, std::int64_t d);
};
