#include "qcheck/gen.h"

namespace QCheck::Gen {

weighted_pick::weighted_pick(std::vector<std::int64_t> weights) : weights_(std::move(weights)) {
  for (const std::int64_t w : weights_) {
    if (w < 0) throw Exn::Invalid_argument("Gen.frequency");
    total_ += static_cast<std::uint64_t>(w);
  }
  if (total_ == 0) throw Exn::Invalid_argument("Gen.frequency");
}

// __extension__: the 128-bit type is a compiler extension (no -Wpedantic warning).
__extension__ using u128 = unsigned __int128;

std::size_t weighted_pick::wide(Random_state& st) const {
  // Rejection over the bits of total - 1: the high word masked to the bits
  // the total needs above 64 (none for a total of exactly 2^64), then the
  // low word; at least half the tries are below the total.
  const auto high_bound = static_cast<std::uint64_t>((total_ - 1) >> 64);
  const std::uint64_t mask = high_bound == 0 ? 0 : UINT64_MAX >> __builtin_clzll(high_bound);
  u128 r = 0;
  do {
    const std::uint64_t high = st.next_u64() & mask;
    r = (static_cast<u128>(high) << 64) | st.next_u64();
  } while (r >= total_);
  for (std::size_t i = 0; i < weights_.size(); ++i) {
    const auto w = static_cast<u128>(static_cast<std::uint64_t>(weights_[i]));
    if (r < w) return i;
    r -= w;
  }
  return weights_.size() - 1;  // not reached
}

gen<std::int64_t> int_() {
  // 63 random bits shifted down to the native range.
  return [](Random_state& st) {
    return static_cast<std::int64_t>(st.next_u64() >> 1) - (std::int64_t{1} << 62);
  };
}

gen<std::int64_t> int_bound(std::int64_t n) {
  if (n < 0) throw Exn::Invalid_argument("Gen.int_bound");
  return [n](Random_state& st) { return st.in_range(0, n); };
}

gen<std::int64_t> int_range(std::int64_t lo, std::int64_t hi) {
  if (lo > hi) throw Exn::Invalid_argument("Gen.int_range");
  return [lo, hi](Random_state& st) { return st.in_range(lo, hi); };
}

gen<std::int64_t> nat() {
  return [](Random_state& st) {
    // Twenty equal bands: 10 of them (1/2) for 0..9, 5 (1/4) for 0..99,
    // 4 (1/5) for 0..999 and 1 (1/20) for 0..9999.
    const std::uint64_t band = st.below(20);
    const std::uint64_t bound = band < 10 ? 10 : band < 15 ? 100 : band < 19 ? 1000 : 10000;
    return static_cast<std::int64_t>(st.below(bound));
  };
}

gen<std::int64_t> small_nat() {
  return [](Random_state& st) {
    const std::uint64_t bound = st.below(4) < 3 ? 10 : 100;
    return static_cast<std::int64_t>(st.below(bound));
  };
}

gen<bool> bool_() {
  return [](Random_state& st) { return st.bit(); };
}

gen<char> char_() {
  return [](Random_state& st) { return static_cast<char>(st.below(256)); };
}

gen<char> printable() {
  return [](Random_state& st) {
    const std::uint64_t i = st.below(96);
    return i == 0 ? '\n' : static_cast<char>(31 + i);
  };
}

gen<double> unit_float() {
  return [](Random_state& st) { return st.unit_float(); };
}

gen<std::string> string_size(gen<std::int64_t> size, gen<char> ch) {
  return [size = std::move(size), ch = std::move(ch)](Random_state& st) {
    const std::int64_t n = size(st);
    std::string s;
    if (n > 0) s.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) s.push_back(ch(st));
    return s;
  };
}

gen<std::string> string(gen<char> ch) {
  return string_size(nat(), std::move(ch));
}

}  // namespace QCheck::Gen
