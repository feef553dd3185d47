#include "qcheck/random.h"

#include <unistd.h>

#include <chrono>
#include <random>

#include "command_marks.h"

namespace QCheck {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) noexcept {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// 64 bits from the system; the clock and the process id when the system
// source cannot be opened.
std::uint64_t system_entropy() {
  try {
    std::random_device device;
    // Each draw gives 32 bits, so the first fills the upper half and the second the lower.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(getpid()) << 40);
  }
}

}  // namespace

Random_state Random_state::make(std::int64_t seed) {
  Random_state st;
  std::uint64_t x = static_cast<std::uint64_t>(seed);
  // Each call also advances x, so the words differ in their input even for seed 0.
  for (std::uint64_t& word : st.s_) word = splitmix64(x);
  return st;
}

Random_state Random_state::make_self_init() {
  return make(static_cast<std::int64_t>(system_entropy()));
}

Random_state Random_state::from_bytes(const unsigned char* data, std::size_t size) noexcept {
  Random_state st = make(0);
  if (size > 0) {
    st.bytes_ = data;
    st.bytes_end_ = data + size;
  }
  return st;
}

namespace {

/// The bytes `below` reads for a choice among n: as many as hold n - 1.
std::size_t bytes_for(std::uint64_t n) noexcept {
  std::size_t k = 1;
  for (std::uint64_t rest = (n - 1) >> 8; rest != 0; rest >>= 8) ++k;
  return k;
}

}  // namespace

std::uint64_t Random_state::word_from_bytes() noexcept {
  if (static_cast<std::size_t>(bytes_end_ - bytes_) < 8) {
    bytes_ = bytes_end_ = nullptr;
    return next_u64();
  }
  std::uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | bytes_[i];
  bytes_ += 8;
  return w;
}

std::uint64_t Random_state::below_from_bytes(std::uint64_t n) noexcept {
  const std::size_t k = bytes_for(n);
  if (static_cast<std::size_t>(bytes_end_ - bytes_) < k) {
    bytes_ = bytes_end_ = nullptr;
    return below(n);
  }
  std::uint64_t w = 0;
  for (std::size_t i = k; i-- > 0;) w = (w << 8) | bytes_[i];
  bytes_ += k;
  return w % n;
}

void Random_state::note_command() const noexcept {
  detail::command_marks::note(bytes_left());
}

namespace detail {
namespace {
thread_local command_marks* recording = nullptr;
}  // namespace

command_marks::command_marks() noexcept : outer_(recording) {
  recording = this;
}
command_marks::~command_marks() {
  recording = outer_;
}

void command_marks::note(std::size_t bytes_left) {
  if (recording == nullptr) return;
  // A mark lost to a full memory only makes the mutator's edits coarser.
  try {
    recording->left_.push_back(bytes_left);
  } catch (...) {
  }
}

}  // namespace detail

}  // namespace QCheck
