// The module under test: a bounded ring buffer of integers. It holds a
// planted fault: the read position wraps round to slot 1 instead of slot 0,
// so the first pop after a wrap-around returns a stale element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class Ring_buffer {
 public:
  explicit Ring_buffer(std::size_t capacity) : slots_(capacity) {}

  /// Appends `x`; false (and nothing changes) when the buffer is full.
  bool push(std::int64_t x) {
    if (count_ == slots_.size()) return false;
    slots_[tail_] = x;
    tail_ = (tail_ + 1) % slots_.size();
    ++count_;
    return true;
  }

  /// Removes and returns the oldest element; nothing when empty.
  std::optional<std::int64_t> pop() {
    if (count_ == 0) return std::nullopt;
    const std::int64_t x = slots_[head_];
    head_ = head_ + 1 == slots_.size() ? 1 : head_ + 1;  // the fault: should wrap to 0
    --count_;
    return x;
  }

  std::size_t size() const { return count_; }

 private:
  std::vector<std::int64_t> slots_;
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  std::size_t count_ = 0;
};
