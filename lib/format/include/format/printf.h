// A typed front for the engine: format strings in the notation of the
// box-based pretty-printer, checked at compile time against their arguments.
//
//   %s  a string (anything convertible to std::string_view)
//   %d  an integer (any integral type but bool and char)
//   %a  two arguments: a callback callable as p(formatter&, value), then the value
//   %%  a percent sign
//   @[  @[<n>  @[<h n>  @[<v n>  @[<hv n>  @[<b n>  @[<hov n>   open a box
//       (b and hov are the same packing box as "@[<n>"; n may be left out)
//   @]  close a box          @\n  forced line break     @.  end of text
//   @   (at-space) break hint     @,  cut hint    @;  break hint    @;<n m>  break(n, m)
//   @?  flush                @@  an at sign
// Any other character, a newline included, is printed as it is; so is an at
// sign before any other character. A malformed box or break specification,
// a '%' before another character, or arguments of the wrong number or kind
// fail to compile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "format/formatter.h"

namespace Format {
namespace detail {

/// The kind of a box specification: 'b' packing, 'h', 'v', or 'x' for hv.
struct box_spec {
  bool ok;
  char kind;
  int indent;
  std::size_t end;  ///< index just after the specification
};
struct break_spec {
  bool ok;
  int spaces;
  int offset;
  std::size_t end;
};

constexpr bool parse_int(std::string_view f, std::size_t& i, int& out) {
  bool negative = false;
  if (i < f.size() && f[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= f.size() || f[i] < '0' || f[i] > '9') return false;
  long long v = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    v = v * 10 + (f[i] - '0');
    if (v > 1'000'000) return false;
    ++i;
  }
  out = static_cast<int>(negative ? -v : v);
  return true;
}

constexpr void skip_blanks(std::string_view f, std::size_t& i) {
  while (i < f.size() && f[i] == ' ') ++i;
}

/// Parses what follows "@[" at `i`: nothing, or "<kind n>".
constexpr box_spec parse_box(std::string_view f, std::size_t i) {
  if (i >= f.size() || f[i] != '<') return {true, 'b', 0, i};
  ++i;
  skip_blanks(f, i);
  char kind = 'b';
  const std::string_view rest = f.substr(i);
  if (rest.starts_with("hov")) {
    i += 3;
  } else if (rest.starts_with("hv")) {
    kind = 'x';
    i += 2;
  } else if (rest.starts_with("h")) {
    kind = 'h';
    i += 1;
  } else if (rest.starts_with("v")) {
    kind = 'v';
    i += 1;
  } else if (rest.starts_with("b")) {
    i += 1;
  }
  skip_blanks(f, i);
  int indent = 0;
  if (i < f.size() && f[i] != '>' && !parse_int(f, i, indent)) return {false, 'b', 0, i};
  skip_blanks(f, i);
  if (i >= f.size() || f[i] != '>') return {false, 'b', 0, i};
  return {true, kind, indent, i + 1};
}

/// Parses what follows "@;" at `i`: nothing, or "<n m>".
constexpr break_spec parse_break(std::string_view f, std::size_t i) {
  if (i >= f.size() || f[i] != '<') return {true, 1, 0, i};
  ++i;
  skip_blanks(f, i);
  int spaces = 0, offset = 0;
  if (!parse_int(f, i, spaces)) return {false, 0, 0, i};
  skip_blanks(f, i);
  if (!parse_int(f, i, offset)) return {false, 0, 0, i};
  skip_blanks(f, i);
  if (i >= f.size() || f[i] != '>') return {false, 0, 0, i};
  return {true, spaces, offset, i + 1};
}

/// Whether `c` makes a layout hint after an at sign; before any other
/// character the at sign is an ordinary one.
constexpr bool is_hint(char c) {
  switch (c) {
    case '[':
    case ']':
    case ' ':
    case ',':
    case ';':
    case '\n':
    case '.':
    case '?':
    case '@':
      return true;
    default:
      return false;
  }
}

/// Walks the conversions of `f`, calling `on(conversion)` for each of 's',
/// 'd' and 'a'; false when a hint or a conversion is malformed.
template <class On>
constexpr bool walk_conversions(std::string_view f, On on) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '@' && i + 1 < f.size() && is_hint(f[i + 1])) {
      ++i;
      if (f[i] == '[') {
        const box_spec b = parse_box(f, i + 1);
        if (!b.ok) return false;
        i = b.end - 1;
      } else if (f[i] == ';') {
        const break_spec b = parse_break(f, i + 1);
        if (!b.ok) return false;
        i = b.end - 1;
      }
      continue;
    }
    if (f[i] != '%') continue;
    if (++i == f.size()) return false;
    switch (f[i]) {
      case 's':
      case 'd':
      case 'a':
        if (!on(f[i])) return false;
        break;
      case '%':
        break;
      default:
        return false;
    }
  }
  return true;
}

/// The number of arguments a format string takes, or -1 if it is malformed.
consteval int count_arguments(std::string_view f) {
  int n = 0;
  const bool ok = walk_conversions(f, [&n](char c) {
    n += c == 'a' ? 2 : 1;
    return true;
  });
  return ok ? n : -1;
}

/// Calls the argument at `index` for the conversion `conversion` ('s', 'd', 'a').
using arg_fn = void (*)(const void* args, int index, char conversion, formatter& out);

/// Interprets `f` on `out`, calling `arg` for each conversion. With a null
/// `arg`, '%' is an ordinary character. Malformed hints print as text.
/// Defined in the engine's library.
void run(formatter& out, std::string_view f, arg_fn arg, const void* args);

/// Why `f` does not fit the arguments `Args`, or null when it does.
/// constexpr, not consteval: clang 14 refuses a consteval call on the
/// parameter of the consteval `check_format`; it is still evaluated at
/// compile time there.
template <class... Args>
constexpr const char* format_problem(std::string_view f);
/// Fails to compile (by throwing) when `f` does not fit `Args`.
template <class... Args>
consteval void check_format(std::string_view f);

}  // namespace detail

/// A format string whose directives match the argument types `Args`.
template <class... Args>
struct format_string {
  consteval format_string(const char* s) : text(s) {  // NOLINT: implicit on purpose
    detail::check_format<Args...>(text);
  }
  std::string_view text;
};

/// Prints `format` with `args` on `out`.
template <class... Args>
void fprintf(formatter& out, format_string<std::type_identity_t<Args>...> format, Args&&... args);

/// Renders `format` with `args` into a fresh string with the default margins.
template <class... Args>
std::string sprintf(format_string<std::type_identity_t<Args>...> format, Args&&... args);

}  // namespace Format

#include "format/printf_impl.h"
