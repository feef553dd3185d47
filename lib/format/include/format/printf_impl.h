// Template definitions of the typed format front (see printf.h).
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "format/printf.h"

namespace Format {
namespace detail {

// Strips references, const and volatile, so that the checks below give one answer for `int&` and
// `const int`.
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
  // The last position has no value after it, and `nth<I + 1, ...>` would not compile there, so
  // that branch must be discarded at compile time.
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
      // The extra slot, filled with false, keeps the arrays from having size zero when there are
      // no arguments.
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

// Walks the conversions while `next` holds the position of the first argument not yet taken. For
// "%s %a" with a string, a callback and its value, `next` goes 0, 1, 3 and equals `n`, so the
// result is null.
template <class... Args>
constexpr const char* format_problem(std::string_view f) {
  constexpr auto kinds = arg_kinds<Args...>::value;
  constexpr std::size_t n = sizeof...(Args);
  std::size_t next = 0;
  const char* problem = nullptr;
  const bool ok = walk_conversions(f, [&](char c) {
    const std::size_t need = c == 'a' ? 2 : 1;
    // Tested first, so that the table lookups in the later branches stay below `n`.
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
    // Stops the walk at the first problem, so that a later one cannot replace its message.
    return problem == nullptr;
  });
  // Comes before the test of `ok`, because the walk also returns false when the lambda has
  // reported a problem.
  if (problem != nullptr) return problem;
  if (!ok) return "format: malformed format string";
  if (next != n) return "format: too many arguments";
  return nullptr;
}

template <class... Args>
consteval void check_format(std::string_view f) {
  // A throw reached during constant evaluation is not a constant expression, so a non-null result
  // stops the build.
  if (const char* problem = format_problem<Args...>(f)) throw problem;
}

template <class T>
void print_integer(formatter& out, T v) {
  char digits[48];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  // `to_chars` writes no terminating null, so the length comes from the end pointer it returns.
  out.print_string(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

/// Runs the conversion `conversion` on the argument `I` of the tuple `t`.
template <std::size_t I, class Tuple>
void convert(const Tuple& t, char conversion, formatter& out) {
  using A = bare<std::tuple_element_t<I, Tuple>>;
  // The conversion is a run-time value, so all branches are compiled for each argument; the inner
  // `if constexpr` removes calls that the argument's type could not compile.
  if (conversion == 's') {
    if constexpr (is_text<A>) out.print_string(std::string_view(std::get<I>(t)));
  } else if (conversion == 'd') {
    if constexpr (is_integer<A>) print_integer(out, std::get<I>(t));
  } else if constexpr (I + 1 < std::tuple_size_v<Tuple>) {
    using V = std::tuple_element_t<I + 1, Tuple>;
    if constexpr (is_formatter_callback<A, V>) std::get<I>(t)(out, std::get<I + 1>(t));
  }
}

// Turns the run-time `index` into the compile-time `I` that `std::get` needs: the fold compares
// each position and converts only the matching one. An index outside the tuple does nothing.
template <class Tuple, std::size_t... I>
void dispatch_at(const Tuple& t, int index, char conversion, formatter& out,
                 std::index_sequence<I...>) {
  ((static_cast<int>(I) == index ? convert<I>(t, conversion, out) : void()), ...);
}

template <class Tuple>
void dispatch(const void* args, int index, char conversion, formatter& out) {
  // `args` must point to exactly this `Tuple`; `print_checked` ensures it by passing
  // `&dispatch<Tuple>` together with `&t`.
  const Tuple& t = *static_cast<const Tuple*>(args);
  dispatch_at(t, index, conversion, out, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

/// Prints the checked format `f` with `args`.
template <class... Args>
void print_checked(formatter& out, std::string_view f, const Args&... args) {
  // Passes a callback that does nothing rather than null, since a null one would make '%' an
  // ordinary character and "%%" would print twice.
  if constexpr (sizeof...(Args) == 0) {
    run(
        out, f, [](const void*, int, char, formatter&) {}, nullptr);
  } else {
    using Tuple = std::tuple<const Args&...>;
    // Holds references, so no argument is copied; they need to stay valid only until `run`
    // returns.
    const Tuple t(args...);
    run(out, f, &dispatch<Tuple>, &t);
  }
}

}  // namespace detail

// `type_identity_t` keeps `format` out of deduction: `Args` comes from the arguments alone, and
// the literal then converts through the checking constructor.
template <class... Args>
void fprintf(formatter& out, format_string<std::type_identity_t<Args>...> format, Args&&... args) {
  detail::print_checked(out, format.text, args...);
}

template <class... Args>
std::string sprintf(format_string<std::type_identity_t<Args>...> format, Args&&... args) {
  std::string text;
  {
    // The inner scope destroys the formatter before `text` is returned, because its destructor
    // also writes into `text`.
    formatter out = formatter::into(text);
    detail::print_checked(out, format.text, args...);
    out.flush();
  }
  return text;
}

}  // namespace Format
