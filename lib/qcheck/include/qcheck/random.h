// The random state of the property-testing core: a fixed generator
// (xoshiro256**, seeded through SplitMix64) and our own bounded sampling, so
// that one seed repeats a run with any compiler and standard library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace QCheck {

/// A deterministic source of random 64-bit words. Copies are independent and
/// continue the same sequence from the point of the copy.
class Random_state {
 public:
  /// The state for `seed`: the four words of the generator are the first four
  /// outputs of SplitMix64 started at `seed`.
  static Random_state make(std::int64_t seed);
  /// A state seeded from the system's randomness source (falls back to the
  /// clock and process id when that source is unavailable).
  static Random_state make_self_init();
  /// The state whose four generator words are `w` (as `words` gave them), so
  /// that a draw can be repeated from the point where the words were taken.
  static Random_state from_words(const std::array<std::uint64_t, 4>& w) noexcept {
    Random_state st;
    for (std::size_t i = 0; i < 4; ++i) st.s_[i] = w[i];
    return st;
  }
  /// The four generator words: the whole of an ordinary state (one not made
  /// by `from_bytes`).
  std::array<std::uint64_t, 4> words() const noexcept { return {s_[0], s_[1], s_[2], s_[3]}; }
  /// A state whose draws read the `size` bytes at `data` (which must outlive
  /// it and its copies), for a fuzzer that mutates them: a raw word
  /// (`next_u64`) takes the next 8 bytes, little-endian; `below(n)` takes as
  /// few as hold n - 1, little-endian, modulo n, so that one byte is one
  /// small choice. Once a draw finds too few bytes left, this and every
  /// later draw continue the fixed stream of `make(0)`.
  static Random_state from_bytes(const unsigned char* data, std::size_t size) noexcept;

  /// The next 64-bit word (one step of xoshiro256**).
  std::uint64_t next_u64() noexcept {
    if (bytes_ != nullptr) [[unlikely]]
      return word_from_bytes();
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

  /// A uniform integer in 0 .. n-1; requires n >= 1. Multiply-and-shift with
  /// rejection of the biased low products: one word per draw, more only in
  /// the rare rejected case.
  std::uint64_t below(std::uint64_t n) noexcept {
    if (bytes_ != nullptr) [[unlikely]]
      return below_from_bytes(n);
    // __extension__: the 128-bit product is a compiler extension (no -Wpedantic warning).
    __extension__ unsigned __int128 m = static_cast<unsigned __int128>(next_u64()) * n;
    std::uint64_t low = static_cast<std::uint64_t>(m);
    if (low < n) {
      const std::uint64_t threshold = (0 - n) % n;
      while (low < threshold) {
        m = __extension__ static_cast<unsigned __int128>(next_u64()) * n;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

  /// A uniform integer in lo .. hi inclusive; requires lo <= hi. One call of
  /// `below` (or one raw word when the range covers every 64-bit integer).
  std::int64_t in_range(std::int64_t lo, std::int64_t hi) noexcept {
    const std::uint64_t width = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    const std::uint64_t offset = width == UINT64_MAX ? next_u64() : below(width + 1);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + offset);
  }

  /// One fair bit: the top bit of one word.
  bool bit() noexcept { return (next_u64() >> 63) != 0; }

  /// A uniform double in [0, 1): the top 53 bits of one word.
  double unit_float() noexcept { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

  /// Notes that the draws of a command start here, for a fuzzer's mutator
  /// that edits inputs command by command ("qcheck/fuzz.h"); does nothing
  /// for a state not made by `from_bytes`.
  void mark_command() noexcept {
    if (bytes_ != nullptr) [[unlikely]]
      note_command();
  }
  /// The bytes of `from_bytes` not read yet; 0 once they ran out.
  std::size_t bytes_left() const noexcept { return static_cast<std::size_t>(bytes_end_ - bytes_); }

  friend bool operator==(const Random_state&, const Random_state&) = default;

 private:
  Random_state() = default;
  static std::uint64_t rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }
  // The draws of a state made by `from_bytes`, out of line so that the
  // ordinary draws pay one test of `bytes_`.
  std::uint64_t word_from_bytes() noexcept;
  std::uint64_t below_from_bytes(std::uint64_t n) noexcept;
  void note_command() const noexcept;
  std::uint64_t s_[4];
  // The bytes still to read, null once they ran out (and in an ordinary state).
  const unsigned char* bytes_ = nullptr;
  const unsigned char* bytes_end_ = nullptr;
};

}  // namespace QCheck
