// Joining a text from pieces in one call: the usual way to write a
// command's `show_cmd` or `cpp_cmd` without a chain of string additions,
// each of which a compiler builds, inlines and cleans up after on its own.
//
//   return Util::concat({"put \"", p->key, "\" ", p->value, " sut"});
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Util {

namespace detail {
/// The integers a piece writes in decimal: not `char`, which is a
/// character, nor `bool`.
template <class I>
concept integer_piece = std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>;
}  // namespace detail

/// One piece of a text: characters (a string, a view, a literal or one
/// character), or an integer written in decimal. A piece only refers to the
/// characters it was made from: it is meant for the list given to `concat`.
class piece {
 public:
  // Implicit, so that a braced list reads like the text it makes.
  piece(const char* s) noexcept : text_(s) {}
  piece(std::string_view s) noexcept : text_(s) {}
  piece(const std::string& s) noexcept : text_(s) {}
  /// One character; the piece refers to it, as to any text.
  piece(const char& c) noexcept : text_(&c, 1) {}
  template <detail::integer_piece I>
  piece(I n) noexcept
      : kind_(std::is_signed_v<I> ? kind::signed_integer : kind::unsigned_integer),
        bits_(static_cast<std::uint64_t>(n)) {}
  /// A truth value is no piece: it would convert to a character.
  piece(bool) = delete;

 private:
  friend std::string concat(std::initializer_list<piece> pieces);
  enum class kind : unsigned char { text, signed_integer, unsigned_integer };
  std::string_view text_;
  kind kind_ = kind::text;
  std::uint64_t bits_ = 0;  // the integer, as an unsigned value of 64 bits
};

/// The pieces one after the other: `concat({"x = ", 42, '!'})` is "x = 42!".
std::string concat(std::initializer_list<piece> pieces);

}  // namespace Util
