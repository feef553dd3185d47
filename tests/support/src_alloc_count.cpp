#include <cstdlib>
#include <new>

#include "support/alloc_count.h"

namespace {
thread_local long count = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++count;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace Support {

long allocations() noexcept {
  return count;
}

}  // namespace Support
