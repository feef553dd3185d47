// The module under test: a phone book. It holds a planted fault: `remove`
// erases only the newest entry of a name, so a name added twice and removed
// once is still found.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exn/exn.h"

class Phone_book {
 public:
  void add(const std::string& name, const std::int64_t number) {
    entries_.emplace_back(name, number);
  }
  /// The newest number of `name`; Not_found when there is none.
  std::int64_t find(const std::string& name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->first == name) return it->second;
    }
    throw Exn::Not_found();
  }
  /// Forgets `name` (the fault: only its newest entry).
  void remove(const std::string& name) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->first == name) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::int64_t>> entries_;
};
