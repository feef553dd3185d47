// The module under test: a phone book. It holds a planted fault: `remove`
// erases only the newest entry of a name, so a name added twice and removed
// once is still found. Its entries live in phone_book.cpp, so that a file
// that uses the book (its test among them) does not compile them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Phone_book {
 public:
  Phone_book();
  ~Phone_book();

  void add(const std::string& name, std::int64_t number);
  /// The newest number of `name`; Not_found when there is none.
  std::int64_t find(const std::string& name) const;
  /// Forgets `name` (the fault: only its newest entry).
  void remove(const std::string& name);

 private:
  struct entries;
  std::unique_ptr<entries> entries_;
};
