// Internals of the typed format front ("format/printf.h"): the compile-time
// parser of format strings that checks them against their arguments, and the
// typed dispatch from a conversion to its argument. Not for users.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "format/formatter.h"

namespace Format::detail {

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

template <class A>
using bare = std::remove_cvref_t<A>;

/// What %s accepts.
template <class A>
inline constexpr bool is_text = std::is_convertible_v<const bare<A>&, std::string_view>;
/// What %d accepts.
template <class A>
inline constexpr bool is_integer =
    std::is_integral_v<bare<A>> && !std::is_same_v<bare<A>, bool> && !std::is_same_v<bare<A>, char>;
/// What %a accepts: a callback `P` that writes values `V` to a formatter.
template <class P, class V>
inline constexpr bool is_formatter_callback =
    std::is_invocable_v<const bare<P>&, formatter&, const bare<V>&>;

template <std::size_t I, class... Args>
using nth = std::tuple_element_t<I, std::tuple<Args...>>;

template <std::size_t I, class... Args>
consteval bool formatter_callback_at() {
  if constexpr (I + 1 < sizeof...(Args)) {
    return is_formatter_callback<nth<I, Args...>, nth<I + 1, Args...>>;
  } else {
    return false;
  }
}

/// The kinds each argument position can serve, for the compile-time check.
template <class... Args>
struct arg_kinds {
  template <std::size_t... I>
  static consteval auto make(std::index_sequence<I...>) {
    struct kinds {
      bool text[sizeof...(Args) + 1];
      bool integer[sizeof...(Args) + 1];
      bool callback[sizeof...(Args) + 1];
    };
    return kinds{{is_text<nth<I, Args...>>..., false},
                 {is_integer<nth<I, Args...>>..., false},
                 {formatter_callback_at<I, Args...>()..., false}};
  }
  static constexpr auto value = make(std::index_sequence_for<Args...>{});
};

/// Why `f` does not fit the arguments `Args`, or null when it does.
/// constexpr, not consteval: clang 14 refuses a consteval call on the
/// parameter of the consteval `check_format`; it is still evaluated at
/// compile time there.
template <class... Args>
constexpr const char* format_problem(std::string_view f) {
  constexpr auto kinds = arg_kinds<Args...>::value;
  constexpr std::size_t n = sizeof...(Args);
  std::size_t next = 0;
  const char* problem = nullptr;
  const bool ok = walk_conversions(f, [&](char c) {
    const std::size_t need = c == 'a' ? 2 : 1;
    if (next + need > n) {
      problem = "format: too few arguments";
    } else if (c == 's' && !kinds.text[next]) {
      problem = "format: %s needs a string";
    } else if (c == 'd' && !kinds.integer[next]) {
      problem = "format: %d needs an integer";
    } else if (c == 'a' && !kinds.callback[next]) {
      problem = "format: %a needs a callback callable as p(formatter&, value), then the value";
    }
    next += need;
    return problem == nullptr;
  });
  if (problem != nullptr) return problem;
  if (!ok) return "format: malformed format string";
  if (next != n) return "format: too many arguments";
  return nullptr;
}

/// Fails to compile (by throwing) when `f` does not fit `Args`.
template <class... Args>
consteval void check_format(std::string_view f) {
  if (const char* problem = format_problem<Args...>(f)) throw problem;
}

template <class T>
void print_integer(formatter& out, T v) {
  char digits[48];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  out.print_string(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

/// Runs the conversion `conversion` on the argument `I` of the tuple `t`.
template <std::size_t I, class Tuple>
void convert(const Tuple& t, char conversion, formatter& out) {
  using A = bare<std::tuple_element_t<I, Tuple>>;
  if (conversion == 's') {
    if constexpr (is_text<A>) out.print_string(std::string_view(std::get<I>(t)));
  } else if (conversion == 'd') {
    if constexpr (is_integer<A>) print_integer(out, std::get<I>(t));
  } else if constexpr (I + 1 < std::tuple_size_v<Tuple>) {
    using V = std::tuple_element_t<I + 1, Tuple>;
    if constexpr (is_formatter_callback<A, V>) std::get<I>(t)(out, std::get<I + 1>(t));
  }
}

template <class Tuple, std::size_t... I>
void dispatch_at(const Tuple& t, int index, char conversion, formatter& out,
                 std::index_sequence<I...>) {
  ((static_cast<int>(I) == index ? convert<I>(t, conversion, out) : void()), ...);
}

template <class Tuple>
void dispatch(const void* args, int index, char conversion, formatter& out) {
  const Tuple& t = *static_cast<const Tuple*>(args);
  dispatch_at(t, index, conversion, out, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

/// Prints the checked format `f` with `args`.
template <class... Args>
void print_checked(formatter& out, std::string_view f, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    run(
        out, f, [](const void*, int, char, formatter&) {}, nullptr);
  } else {
    using Tuple = std::tuple<const Args&...>;
    const Tuple t(args...);
    run(out, f, &dispatch<Tuple>, &t);
  }
}

}  // namespace Format::detail
