// The module under test: a counter.
#pragma once

#include <cstdint>

class Counter {
 public:
  void incr() { ++n_; }
  void reset() { n_ = 0; }
  std::int64_t get() const { return n_; }

 private:
  std::int64_t n_ = 0;
};
