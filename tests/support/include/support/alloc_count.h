// Counting heap allocations: a program that links stm::alloc_count has its
// global allocation functions replaced by ones that count, per thread.
#pragma once

namespace Support {

/// The allocations made so far by the calling thread.
long allocations() noexcept;

/// The allocations that `f()` makes on the calling thread.
template <class F>
long allocations_of(F&& f) {
  const long before = allocations();
  f();
  return allocations() - before;
}

}  // namespace Support
