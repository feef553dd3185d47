// A value of a chosen size and alignment for the tests of the library's
// storage: its first and last bytes set from its tag, so that a copy to the
// wrong place or of the wrong length shows, and every one alive counted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Test_support {

/// Payloads alive now: every one built counts up, every one destroyed down.
inline int payloads_alive = 0;

/// A value of N bytes aligned to A, its first and last bytes set from `tag`.
template <std::size_t N, std::size_t A>
struct alignas(A) payload {
  static_assert(N >= 2, "the first and the last byte are distinct");
  explicit payload(std::int64_t tag = 0) : tag(tag) {
    bytes[0] = static_cast<unsigned char>(tag);
    bytes[N - 1] = static_cast<unsigned char>(tag + 1);
    ++payloads_alive;
  }
  payload(const payload& o) : tag(o.tag) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = o.bytes[i];
    ++payloads_alive;
  }
  payload& operator=(const payload&) = default;
  ~payload() { --payloads_alive; }
  /// Whether its tag is `t` and its bytes are those `t` set.
  bool intact(std::int64_t t) const {
    return tag == t && bytes[0] == static_cast<unsigned char>(t) &&
           bytes[N - 1] == static_cast<unsigned char>(t + 1);
  }
  std::int64_t tag;
  unsigned char bytes[N] = {};
};

}  // namespace Test_support
