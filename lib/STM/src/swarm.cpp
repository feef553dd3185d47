#include "swarm.h"

namespace STM::detail {

bool swarm_subset::leaves_out(std::string_view kind) const noexcept {
  // FNV-1a over the name (the same on every platform), then a SplitMix64
  // finaliser over the name's hash and the key.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char ch : kind) h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
  std::uint64_t z = h ^ key_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return (z >> 63) != 0;
}

}  // namespace STM::detail
