// Swarm generation: each case of a sequential test leaves out a random
// subset of the command kinds, so that some cases are long runs of a few
// kinds, which reach states that an even mix of every kind seldom does.
//
// The kinds are those of the statistics (`cmd_kind`: the specification's own
// names, else the first word of `show_cmd`), learned as commands are drawn:
// whether a case keeps a kind is one bit of a hash of its name mixed with a
// key the case draws, so that the kinds need not be known ahead and every
// kind is left out of half the cases.
#pragma once

#include <cstdint>
#include <string_view>

namespace STM::detail {

class swarm_subset {
 public:
  /// Draws of a command made again while its kind is left out; once they
  /// are spent (every kind drawn was left out) the case keeps every kind.
  static constexpr int tries = 100;

  explicit swarm_subset(std::uint64_t key) noexcept : key_(key) {}

  /// Whether the case leaves out the kind `kind`.
  bool leaves_out(std::string_view kind) const noexcept;

  /// The command `draw()` makes, drawn again while its kind (`kind_of`) is
  /// left out, up to `tries` draws; the last one is kept when no draw
  /// gives a kept kind, and the case then keeps every kind.
  template <class Draw, class Kind>
  auto draw(const Draw& draw, const Kind& kind_of) {
    auto c = draw();
    if (all_kept_) return c;
    for (int i = 1; leaves_out(kind_of(c)); ++i) {
      if (i == tries) {
        all_kept_ = true;
        break;
      }
      c = draw();
    }
    return c;
  }

 private:
  std::uint64_t key_;
  bool all_kept_ = false;
};

}  // namespace STM::detail
