#include "util/concat.h"

#include <charconv>
#include <cstddef>

namespace Util {

std::string concat(std::initializer_list<piece> pieces) {
  // Room for every piece first, so that the text grows once: an integer
  // takes at most 20 characters with its sign.
  std::size_t room = 0;
  for (const piece& p : pieces) room += p.kind_ == piece::kind::text ? p.text_.size() : 20;
  std::string out;
  out.reserve(room);
  for (const piece& p : pieces) {
    if (p.kind_ == piece::kind::text) {
      out.append(p.text_);
      continue;
    }
    char digits[24];
    const std::to_chars_result end =
        p.kind_ == piece::kind::signed_integer
            ? std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(p.bits_))
            : std::to_chars(digits, digits + sizeof digits, p.bits_);
    out.append(digits, end.ptr);
  }
  return out;
}

}  // namespace Util
