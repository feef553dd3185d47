/*
 * Allocates and frees raw storage through the plain or the aligned global operator, chosen by
 * `align` alone, so a block must be freed with the alignment it was allocated with.
 */
#include "raw_memory.h"

#include <new>

namespace STM::detail {

void* raw_new(std::size_t size, std::size_t align) {
  if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(size);
  return ::operator new(size, std::align_val_t(align));
}
void raw_delete(void* p, std::size_t align) noexcept {
  if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete(p);
  } else {
    ::operator delete(p, std::align_val_t(align));
  }
}

}  // namespace STM::detail
