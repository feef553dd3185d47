// Where the commands of an input start in a fuzzer's bytes: while a
// `command_marks` lives on a thread, every `Random_state::mark_command` of
// a state made by `from_bytes` on that thread is recorded.
#pragma once

#include <cstddef>
#include <vector>

namespace QCheck::detail {

class command_marks {
 public:
  command_marks() noexcept;
  command_marks(const command_marks&) = delete;
  command_marks& operator=(const command_marks&) = delete;
  ~command_marks();

  /// The bytes left to read at each mark, in order.
  const std::vector<std::size_t>& left() const noexcept { return left_; }
  /// Records a mark with `bytes_left` (called by `Random_state`).
  static void note(std::size_t bytes_left);

 private:
  std::vector<std::size_t> left_;
  command_marks* outer_;
};

}  // namespace QCheck::detail
