/*
 * Expands one 64-bit seed into the generator's whole state, so equal seeds give equal sequences;
 * self-initialisation only picks the seed and then takes the same path.
 */
#include "qcheck/random.h"

#include <unistd.h>

#include <chrono>
#include <random>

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

}  // namespace QCheck
