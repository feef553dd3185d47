// Replay tokens: one short, versioned word per failure that runs the failing
// case again with its shrink steps, and no case before it.
//
// A token reads "stm1-" followed by URL-safe base64 (letters, digits, '-'
// and '_', so that it is one word in any shell). Its bytes hold: whether
// the failure was an error, a hash of the test's name, the random state at
// the start of the failing case, the case's index and the run's count, the
// candidate positions of the accepted shrink steps, hashes of the shrunk
// input's text and of its message, and a checksum of all of it. The version
// is the number after "stm"; a token of another version is refused with
// that reason rather than misread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qcheck/test_result.h"

namespace QCheck::Replay {

/// The token version this build writes and reads.
inline constexpr int token_version = 1;

/// What a token holds.
struct token {
  std::uint32_t test = 0;  ///< `hash` of the test's name
  bool errored = false;    ///< an exception, rather than a failed property
  Test::case_path path;
  std::uint32_t input = 0;    ///< `hash` of the shrunk input's text
  std::uint32_t message = 0;  ///< `hash` of `failure_text`
  friend bool operator==(const token&, const token&) = default;
};

/// The 32-bit FNV-1a hash of `text`.
std::uint32_t hash(std::string_view text) noexcept;

/// What a failure said: its messages, one per line, or for an error the
/// text of its exception.
std::string failure_text(const Test::result& r);

/// The token of the failed or errored run `r` of the test `name`; none when
/// `r` passed or holds no path (an input that could not be generated).
std::optional<token> token_of(const std::string& name, const Test::result& r);

/// The token's text.
std::string encode(const token& t);

/// A decoded token, or why `text` is not one.
struct decoded {
  std::optional<token> value;
  std::string error;  ///< empty when `value` is set
};
/// Reads a token's text (blanks around it are ignored); never throws on bad
/// input.
decoded decode(std::string_view text);

}  // namespace QCheck::Replay
