#include "draw_blocks.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "qcheck/random.h"

namespace STM::detail {
namespace {

/// The innermost `draw_blocks` of this thread.
thread_local draw_blocks* current_blocks = nullptr;

}  // namespace

draw_blocks::draw_blocks(const erased_spec& spec) noexcept : spec_(spec), outer_(current_blocks) {
  current_blocks = this;
}

draw_blocks::~draw_blocks() {
  current_blocks = outer_;
}

draw_blocks* draw_blocks::of(const erased_spec& spec) noexcept {
  for (draw_blocks* b = current_blocks; b != nullptr; b = b->outer_)
    if (&b->spec_ == &spec) return b;
  return nullptr;
}

void draw_blocks::next_block() {
  constexpr std::size_t largest_room = 1024;
  block_ = std::make_shared<cmd_block>(spec_, next_room_);
  next_room_ = std::min(2 * next_room_, largest_room);
}

namespace {

/// `erased_spec::draw` but for the innermost `draw_blocks` of its table:
/// kept apart, so that the draw into a block makes no frame for the rest.
[[gnu::noinline]] cmd_ref draw_elsewhere(const erased_spec& spec, const void* state,
                                         QCheck::Random_state& st) {
  if (draw_blocks* blocks = draw_blocks::of(spec)) return blocks->draw(state, st);
  st.mark_command();
  return spec.draw_boxed(state, st);
}

}  // namespace

cmd_ref erased_spec::draw(const void* state, QCheck::Random_state& st) const {
  // Each path marks the command's draws (`QCheck::Random_state::mark_command`).
  draw_blocks* innermost = current_blocks;
  if (innermost != nullptr && innermost->draws_for(*this)) return innermost->draw(state, st);
  return draw_elsewhere(*this, state, st);
}

std::vector<cmd_ref> erased_spec::draw_all(const void* state, std::size_t n,
                                           QCheck::Random_state& st) const {
  std::vector<cmd_ref> out;
  if (n == 0) return out;
  auto block = std::make_shared<cmd_block>(*this, n);
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    st.mark_command();
    out.emplace_back(block, block->draw(state, st));
  }
  return out;
}

}  // namespace STM::detail
