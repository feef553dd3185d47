// Kept model states of an erased specification: the validity note's copies
// of the states the commands of a sequence were drawn in, which its run reads
// instead of stepping the model again. Declared here, not in the table's
// header, so that appending a state, made once per command drawn, is inlined
// where the note keeps it, without a call through the table.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>

#include "STM/detail/spec_table.h"
#include "raw_memory.h"

namespace STM::detail {

/// Kept states in blocks that never move, each twice the size of the one
/// before (`first` states, then 2 x `first`, ...), so that a long run
/// allocates a few blocks and reaches a state with a shift and a count of
/// leading zeros.
class kept_block {
 public:
  explicit kept_block(const erased_spec& spec) noexcept : spec_(spec) {}
  kept_block(const kept_block&) = delete;
  kept_block& operator=(const kept_block&) = delete;
  ~kept_block();

  /// Appends a copy of `state`; when that throws, nothing is appended.
  void keep(const void* state) {
    if (room_ == 0) grow();
    spec_.copy_state_at(next_, state);
    next_ += spec_.state_size;
    --room_;
    ++n_;
  }
  std::size_t size() const noexcept { return n_; }
  void* at(std::size_t k) const noexcept {
    std::size_t n = 0;
    return run(k, &n);
  }
  /// The state `k` (one of those kept) and, in `*n`, how many of the kept
  /// states of its block start there.
  void* run(std::size_t k, std::size_t* n) const noexcept {
    const std::size_t q = k / first + 1;  // block b holds q in 2^b .. 2^(b+1) - 1
    const auto b = static_cast<std::size_t>(std::bit_width(q) - 1);
    const std::size_t start = first * ((std::size_t{1} << b) - 1);
    *n = std::min(start + (first << b), n_) - k;
    return static_cast<unsigned char*>(blocks_[b]) + (k - start) * spec_.state_size;
  }

 private:
  /// Allocates the next block.
  void grow();

  static constexpr std::size_t first = 16;
  static constexpr std::size_t max_blocks = 40;
  const erased_spec& spec_;
  void* blocks_[max_blocks] = {};
  std::size_t n_blocks_ = 0;
  std::size_t n_ = 0;
  // Where the next state goes, and how many more the last block holds.
  unsigned char* next_ = nullptr;
  std::size_t room_ = 0;
};

}  // namespace STM::detail
