// The book as a list of entries, newest last.
#include "phone_book.h"

#include <iterator>
#include <utility>
#include <vector>

#include "exn/exn.h"

struct Phone_book::entries {
  std::vector<std::pair<std::string, std::int64_t>> list;
};

Phone_book::Phone_book() : entries_(std::make_unique<entries>()) {}
// Defaulted here because `unique_ptr` needs `entries` complete to delete it.
Phone_book::~Phone_book() = default;

void Phone_book::add(const std::string& name, std::int64_t number) {
  entries_->list.emplace_back(name, number);
}

std::int64_t Phone_book::find(const std::string& name) const {
  // Searched from the back, since `add` appends without looking for duplicates: the latest number
  // wins.
  for (auto it = entries_->list.rbegin(); it != entries_->list.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  throw Exn::Not_found();
}

void Phone_book::remove(const std::string& name) {
  auto& list = entries_->list;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->first == name) {
      // A reverse iterator's `base()` is one past its element, hence the extra step: for a match
      // at index 1, `it.base()` is index 2 and `next(it).base()` is 1.
      list.erase(std::next(it).base());
      return;
    }
  }
}
