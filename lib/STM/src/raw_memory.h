// Memory for the engine's erased values (model states and their kept
// copies) at the alignment their table gives.
#pragma once

#include <cstddef>

namespace STM::detail {

/// Memory for values aligned to `align`: over-aligned values only take the
/// aligned allocation, which is slower.
void* raw_new(std::size_t size, std::size_t align);
void raw_delete(void* p, std::size_t align) noexcept;

}  // namespace STM::detail
