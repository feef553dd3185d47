#include "kept_block.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "raw_memory.h"

namespace STM::detail {

kept_block::~kept_block() {
  for (std::size_t b = 0, before = 0; b < n_blocks_; before += first << b, ++b) {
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
  ++n_blocks_;
}

void* erased_spec::new_kept_states() const {
  return new kept_block(*this);
}

void erased_spec::delete_kept_states(void* kept) const noexcept {
  delete static_cast<kept_block*>(kept);
}

void erased_spec::keep_state(void* kept, const void* state) const {
  static_cast<kept_block*>(kept)->keep(state);
}

const void* erased_spec::kept_state(const void* kept, std::size_t k) const {
  return static_cast<const kept_block*>(kept)->at(k);
}

const void* erased_spec::kept_run(const void* kept, std::size_t k, std::size_t* n) const {
  return static_cast<const kept_block*>(kept)->run(k, n);
}

}  // namespace STM::detail
