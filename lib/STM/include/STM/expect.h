// Postcondition checks that say what the model expected. A boolean
// postcondition tells the sequential test only that a result was wrong; a
// check made through these functions also notes the expected value, and the
// failure message then shows it beside the result:
//
//   static bool postcond(const cmd& c, const state& s, const STM::res& r) {
//     return STM::expect_eq(r, STM::value(STM::option(STM::int_), lookup(s, c)));
//   }
//
//   => 6  get 2 sut  -> Some (0), expected None
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "STM/res.h"
#include "STM/rtype_show.h"

namespace STM {

/// `r == expected`; when false, notes the text of `expected` (`show_res`)
/// for the message of the failing call. Same errors as `==`.
bool expect_eq(const res& r, const res& expected);

/// `expect_eq(r, STM::value(s, v))`.
template <std::equality_comparable T>
bool expect_eq(const res& r, const rtype_show<T>& s, std::type_identity_t<T> v) {
  return expect_eq(r, value(s, std::move(v)));
}

/// `holds`; when false, notes `expected` (a description of what the model
/// expected, e.g. "a value below 10") for the message of the failing call.
bool expect(bool holds, std::string_view expected);

// How the notes are read. The sequential test clears the notes of its
// thread before each postcondition and takes them after it, so a note shows
// only beside the call whose postcondition made it and then returned false:
// a postcondition that passes (say `expect_eq(r, a) || expect_eq(r, b)`
// with `b` holding), or another test on the thread, never shows a stale one.
// The notes of one postcondition are joined by " or ", as a postcondition
// with several failed checks most often offers alternatives; at most
// `max_noted` are kept, so code that calls postconditions without taking
// the notes (other tests, a user's own judge) keeps a bounded amount.
namespace detail {

inline constexpr std::size_t max_noted = 4;

/// Forgets the notes of this thread.
void clear_expectations() noexcept;
/// The notes of this thread since they were last cleared, joined; nothing
/// when there are none. Clears them.
std::optional<std::string> take_expectations();

}  // namespace detail
}  // namespace STM
