/*
 * Allocates the doubling blocks and, at the end, destroys their states before freeing them.
 */
#include "kept_block.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "raw_memory.h"

namespace STM::detail {

kept_block::~kept_block() {
  for (std::size_t b = 0, before = 0; b < n_blocks_; before += first << b, ++b) {
    // With 20 states kept, 16 are destroyed, then 4.
    spec_.destroy_states_at(blocks_[b], std::min(first << b, n_ - before));
    raw_delete(blocks_[b], spec_.state_align);
  }
}

void kept_block::grow() {
  if (n_blocks_ == max_blocks) throw std::length_error("kept states");
  const std::size_t size = first << n_blocks_;
  blocks_[n_blocks_] = raw_new(size * spec_.state_size, spec_.state_align);
  next_ = static_cast<unsigned char*>(blocks_[n_blocks_]);
  room_ = size;
  // Counted last, so an allocation that throws leaves the destructor no null block.
  ++n_blocks_;
}

}  // namespace STM::detail
