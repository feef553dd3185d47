// Commands drawn one after the other, built in blocks they share.
#pragma once

#include <cstddef>
#include <memory>

#include "STM/detail/spec_table.h"
#include "qcheck/random.h"
#include "raw_memory.h"

namespace STM::detail {

/// Commands built one after the other in one piece of memory, up to its
/// room: those `draw_all` draws from one state, or those drawn while a
/// `draw_blocks` lives. They live and die together, so that a list takes one
/// allocation (or a few) instead of a block and a release per command.
class cmd_block {
 public:
  cmd_block(const erased_spec& spec, std::size_t n)
      : spec_(spec),
        data_(static_cast<unsigned char*>(raw_new(n * spec.cmd_size, spec.cmd_align))),
        room_(n) {}
  cmd_block(const cmd_block&) = delete;
  cmd_block& operator=(const cmd_block&) = delete;
  ~cmd_block() {
    if (spec_.destroy_cmd != nullptr)
      for (std::size_t i = 0; i < built_; ++i) spec_.destroy_cmd(at(i));
    raw_delete(data_, spec_.cmd_align);
  }

  bool full() const noexcept { return built_ == room_; }
  /// Where the next command goes (the block not full).
  const void* next() const noexcept { return at(built_); }
  /// Draws the next command in place (the block not full); when that
  /// throws, the block is as it was.
  const void* draw(const void* state, QCheck::Random_state& st) {
    void* where = at(built_);
    spec_.draw_at(state, where, st);
    ++built_;
    return where;
  }

 private:
  void* at(std::size_t i) const noexcept { return data_ + i * spec_.cmd_size; }
  const erased_spec& spec_;
  unsigned char* data_;
  std::size_t room_;
  std::size_t built_ = 0;
};

/// While one lives, the commands its table draws on this thread
/// (`erased_spec::draw`) are built side by side in blocks that they share, as
/// those of `draw_all` are: a sequence drawn command by command takes a few
/// allocations, each command a count in its block instead of a box of its
/// own. A command that outlives its sequence keeps its block, the other
/// commands of the block with it. Nested ones stand for each other until
/// they end, each for its own table.
class draw_blocks {
 public:
  explicit draw_blocks(const erased_spec& spec) noexcept;
  draw_blocks(const draw_blocks&) = delete;
  draw_blocks& operator=(const draw_blocks&) = delete;
  ~draw_blocks();

  /// The `draw_blocks` of `spec` on this thread, null when none lives.
  static draw_blocks* of(const erased_spec& spec) noexcept;
  /// Whether it holds the commands of `spec`.
  bool draws_for(const erased_spec& spec) const noexcept { return &spec_ == &spec; }
  /// A command drawn from `arb_cmd(state)`, in the current block (inline:
  /// the table's `draw` is this, for each command of a sequence).
  cmd_ref draw(const void* state, QCheck::Random_state& st) {
    st.mark_command();
    if (block_ == nullptr || block_->full()) next_block();
    // Shared before it is built, so that little is kept across the draw; a
    // draw that throws drops the share and leaves the block as it was.
    cmd_block& block = *block_;
    cmd_ref out(block_, block.next());
    block.draw(state, st);
    return out;
  }

 private:
  void next_block();

  const erased_spec& spec_;
  draw_blocks* outer_;
  std::shared_ptr<cmd_block> block_;
  /// The room of the next block: twice that of the one before, up to a bound.
  std::size_t next_room_ = 16;
};

}  // namespace STM::detail
