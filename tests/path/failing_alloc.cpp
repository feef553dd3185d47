#include "failing_alloc.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// The C library's own allocator, which these replacements forward to.
extern "C" {
void* __libc_malloc(std::size_t n) noexcept;
void* __libc_calloc(std::size_t count, std::size_t n) noexcept;
void* __libc_realloc(void* p, std::size_t n) noexcept;
void* __libc_memalign(std::size_t align, std::size_t n) noexcept;
void* memalign(std::size_t align, std::size_t n) noexcept;
}

namespace {

// Trivial thread-locals of the program itself: reaching them allocates
// nothing, so the replacements may use them from the first allocation on.
constinit thread_local long budget = -1;  // -1: no limit
constinit thread_local long refusals = 0;

bool may_allocate() noexcept {
  if (budget < 0) return true;
  if (budget > 0) {
    --budget;
    return true;
  }
  ++refusals;
  errno = ENOMEM;
  return false;
}

}  // namespace

namespace Path_test {

void allow(long n) noexcept {
  budget = n;
  refusals = 0;
}

void allow_all() noexcept {
  budget = -1;
}

long refused() noexcept {
  return refusals;
}

}  // namespace Path_test

extern "C" {

void* malloc(std::size_t n) noexcept {
  return may_allocate() ? __libc_malloc(n) : nullptr;
}
void* calloc(std::size_t count, std::size_t n) noexcept {
  return may_allocate() ? __libc_calloc(count, n) : nullptr;
}
void* realloc(void* p, std::size_t n) noexcept {
  return may_allocate() ? __libc_realloc(p, n) : nullptr;
}
void* memalign(std::size_t align, std::size_t n) noexcept {
  return may_allocate() ? __libc_memalign(align, n) : nullptr;
}
void* aligned_alloc(std::size_t align, std::size_t n) noexcept {
  return may_allocate() ? __libc_memalign(align, n) : nullptr;
}
int posix_memalign(void** out, std::size_t align, std::size_t n) noexcept {
  if (!may_allocate()) return ENOMEM;
  void* p = __libc_memalign(align, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
