// Printers that render values in the syntax a programmer writes them in a
// test: negative numbers and constructor applications parenthesised only in
// argument position, strings and characters quoted and escaped, containers in
// their literal syntax. `to_show` turns a printer into a one-line text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "format/formatter.h"
#include "plist/plist.h"
#include "util/detail/pp.h"
#include "util/detail/pp_show.h"
#include "values/result.h"
#include "values/unit.h"

namespace Util::Pp {

/// A printer of T: `parens` is true when the value stands as a constructor's
/// argument, where a text that is not atomic needs parentheses.
template <class T>
using printer = std::function<void(bool parens, Format::formatter&, const T&)>;

/// A tuple element or a record field bound to its value and printer.
using tuple_item = std::function<void(Format::formatter&)>;
using field_item = std::function<void(Format::formatter&)>;

/// A sequence read once: each call yields the next element, or nothing at the end.
template <class T>
using seq = std::function<std::optional<T>()>;

/// The one-line text of `x` ("@[<h 0>%a@]@?" with the flag false, no margin),
/// cut to the truncation limit when PLXUTILS_TRUNCATE sets one. An exception
/// from `p` propagates and no text is returned.
template <class T>
std::string to_show(const printer<T>& p, const std::type_identity_t<T>& x);
/// `to_show` with the printer bound.
template <class T>
std::function<std::string(const T&)> to_show(printer<T> p);

/// The printer that writes `show(x)`, in parentheses whenever the flag is true.
template <class T>
printer<T> of_show(std::function<std::string(const T&)> show);

/// A constant constructor: its name.
void cst0(std::string_view name, Format::formatter& f);
/// `name x` ("Some 1"), with x in argument position; parenthesised when `parens`.
template <class T>
void cst1(const printer<T>& p, std::string_view name, bool parens, Format::formatter& f,
          const std::type_identity_t<T>& x);
/// `name (x, y)`; parenthesised when `parens`.
template <class T1, class T2>
void cst2(const printer<T1>& p1, const printer<T2>& p2, std::string_view name, bool parens,
          Format::formatter& f, const std::type_identity_t<T1>& x,
          const std::type_identity_t<T2>& y);
/// `name (x, y, z)`; parenthesised when `parens`.
template <class T1, class T2, class T3>
void cst3(const printer<T1>& p1, const printer<T2>& p2, const printer<T3>& p3,
          std::string_view name, bool parens, Format::formatter& f,
          const std::type_identity_t<T1>& x, const std::type_identity_t<T2>& y,
          const std::type_identity_t<T3>& z);

/// An exception in its standard text; parenthesised whenever the flag is true.
inline const printer<Exn::value> pp_exn = &detail::pp_exn;
/// ().
inline const printer<Values::unit> pp_unit = &detail::pp_unit;
/// true or false.
inline const printer<bool> pp_bool = &detail::pp_bool;
/// A native integer: -5, or (-5) in argument position.
inline const printer<std::int64_t> pp_int = &detail::pp_int;
/// 5l, or (-5l) in argument position when negative.
inline const printer<std::int32_t> pp_int32 = &detail::pp_int32;
/// 5L, or (-5L) in argument position when negative.
inline const printer<std::int64_t> pp_int64 = &detail::pp_int64;
/// The float literal (1., 1e+20, nan, infinity, neg_infinity); parenthesised
/// in argument position when below zero (not -0. nor nan).
inline const printer<double> pp_float = &detail::pp_float;
/// The character quoted and escaped ('a', '\'').
inline const printer<char> pp_char = &detail::pp_char;
/// The string quoted and escaped ("a\"b").
inline const printer<std::string> pp_string = &detail::pp_string;
/// A byte buffer (held in a std::string, as every byte buffer of the system)
/// quoted and escaped.
inline const printer<std::string> pp_bytes = &detail::pp_bytes;

/// None, or Some x with x in argument position.
template <class T>
printer<std::optional<T>> pp_option(printer<T> p);
/// Ok x or Error e, with the argument in argument position.
template <class T, class E>
printer<Values::result<T, E>> pp_result(printer<T> p_ok, printer<E> p_err);

/// A tuple element printing `x` (a copy) with `p`, flag false.
template <class T>
tuple_item pp_tuple_item(printer<T> p, T x);
/// (a, b, ...): always parenthesised; () for no items.
inline const printer<std::vector<tuple_item>> pp_tuple = &detail::pp_tuple;
/// Pairs are std::pair; tuples of 3 to 10 elements are std::tuple.
template <class T1, class T2>
printer<std::pair<T1, T2>> pp_tuple2(printer<T1> p1, printer<T2> p2);
template <class... T>
requires(sizeof...(T) == 3) printer<std::tuple<T...>> pp_tuple3(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 4) printer<std::tuple<T...>> pp_tuple4(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 5) printer<std::tuple<T...>> pp_tuple5(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 6) printer<std::tuple<T...>> pp_tuple6(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 7) printer<std::tuple<T...>> pp_tuple7(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 8) printer<std::tuple<T...>> pp_tuple8(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 9) printer<std::tuple<T...>> pp_tuple9(printer<T>... p);
template <class... T>
requires(sizeof...(T) == 10) printer<std::tuple<T...>> pp_tuple10(printer<T>... p);

/// [a; b]: `pp_list(p)` prints a std::vector, `pp_list<Plist::plist>(p)` a
/// persistent list.
template <class T>
printer<std::vector<T>> pp_list(printer<T> p);
template <template <class> class L, class T>
printer<L<T>> pp_list(printer<T> p);
/// <a; b>: reads the sequence once, printing each element as it comes.
template <class T>
printer<seq<T>> pp_seq(printer<T> p);
/// [|a; b|].
template <class T>
printer<std::vector<T>> pp_array(printer<T> p);

/// A record field `name = x`, printing `x` (a copy) with `p`, flag false.
template <class T>
field_item pp_field(std::string name, printer<T> p, T x);
/// { a = 1; b = 2 }; "{  }" for no fields.
inline const printer<std::vector<field_item>> pp_record = &detail::pp_record;

}  // namespace Util::Pp

// Definitions of the templates above.
namespace Util::Pp {

template <class T>
std::string to_show(const printer<T>& p, const std::type_identity_t<T>& x) {
  const detail::bound<T> b{p, x};
  return detail::render(&detail::print_bound<T>, &b, detail::truncation_limit());
}

template <class T>
std::function<std::string(const T&)> to_show(printer<T> p) {
  return [p = std::move(p)](const T& x) { return to_show(p, x); };
}

template <class T>
printer<T> of_show(std::function<std::string(const T&)> show) {
  return [show = std::move(show)](bool parens, Format::formatter& f, const T& x) {
    const std::string s = show(x);
    f.open_box(0);
    if (parens) f.print_char('(');
    f.print_string(s);
    if (parens) f.print_char(')');
    f.close_box();
  };
}

template <class T>
void cst1(const printer<T>& p, std::string_view name, bool parens, Format::formatter& f,
          const std::type_identity_t<T>& x) {
  if (parens) f.print_char('(');
  f.open_box(2);
  f.print_string(name);
  f.print_space();
  p(true, f, x);
  f.close_box();
  if (parens) f.print_char(')');
}

template <class T1, class T2>
void cst2(const printer<T1>& p1, const printer<T2>& p2, std::string_view name, bool parens,
          Format::formatter& f, const std::type_identity_t<T1>& x,
          const std::type_identity_t<T2>& y) {
  detail::print_constructor(
      name, parens, f, [&](Format::formatter& o) { p1(false, o, x); },
      [&](Format::formatter& o) { p2(false, o, y); });
}

template <class T1, class T2, class T3>
void cst3(const printer<T1>& p1, const printer<T2>& p2, const printer<T3>& p3,
          std::string_view name, bool parens, Format::formatter& f,
          const std::type_identity_t<T1>& x, const std::type_identity_t<T2>& y,
          const std::type_identity_t<T3>& z) {
  detail::print_constructor(
      name, parens, f, [&](Format::formatter& o) { p1(false, o, x); },
      [&](Format::formatter& o) { p2(false, o, y); },
      [&](Format::formatter& o) { p3(false, o, z); });
}

template <class T>
printer<std::optional<T>> pp_option(printer<T> p) {
  return [p = std::move(p)](bool parens, Format::formatter& f, const std::optional<T>& x) {
    if (x) {
      cst1(p, "Some", parens, f, *x);
    } else {
      f.print_string("None");
    }
  };
}

template <class T, class E>
printer<Values::result<T, E>> pp_result(printer<T> p_ok, printer<E> p_err) {
  return [p_ok = std::move(p_ok), p_err = std::move(p_err)](bool parens, Format::formatter& f,
                                                            const Values::result<T, E>& r) {
    if (r.is_ok()) {
      cst1(p_ok, "Ok", parens, f, r.value());
    } else {
      cst1(p_err, "Error", parens, f, r.error());
    }
  };
}

template <class T>
tuple_item pp_tuple_item(printer<T> p, T x) {
  return [p = std::move(p), x = std::move(x)](Format::formatter& f) { p(false, f, x); };
}

template <class T1, class T2>
printer<std::pair<T1, T2>> pp_tuple2(printer<T1> p1, printer<T2> p2) {
  return [p1 = std::move(p1), p2 = std::move(p2)](bool, Format::formatter& f,
                                                  const std::pair<T1, T2>& x) {
    detail::print_tuple(f, x, std::index_sequence<0, 1>{}, p1, p2);
  };
}

template <class... T>
requires(sizeof...(T) == 3) printer<std::tuple<T...>> pp_tuple3(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 4) printer<std::tuple<T...>> pp_tuple4(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 5) printer<std::tuple<T...>> pp_tuple5(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 6) printer<std::tuple<T...>> pp_tuple6(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 7) printer<std::tuple<T...>> pp_tuple7(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 8) printer<std::tuple<T...>> pp_tuple8(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 9) printer<std::tuple<T...>> pp_tuple9(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}
template <class... T>
requires(sizeof...(T) == 10) printer<std::tuple<T...>> pp_tuple10(printer<T>... p) {
  return detail::tuple_printer<T...>(std::move(p)...);
}

template <class T>
printer<std::vector<T>> pp_list(printer<T> p) {
  return [p = std::move(p)](bool, Format::formatter& f, const std::vector<T>& xs) {
    detail::print_elements(f, "[", "]", p, xs);
  };
}

template <template <class> class L, class T>
printer<L<T>> pp_list(printer<T> p) {
  return [p = std::move(p)](bool, Format::formatter& f, const L<T>& xs) {
    detail::print_elements(f, "[", "]", p, xs);
  };
}

template <class T>
printer<seq<T>> pp_seq(printer<T> p) {
  return [p = std::move(p)](bool, Format::formatter& f, const seq<T>& next) {
    f.open_box(2);
    f.print_char('<');
    bool first = true;
    while (std::optional<T> x = next()) {
      if (!first) {
        f.print_char(';');
        f.print_space();
      }
      first = false;
      p(false, f, *x);
    }
    f.print_cut();
    f.print_char('>');
    f.close_box();
  };
}

template <class T>
printer<std::vector<T>> pp_array(printer<T> p) {
  return [p = std::move(p)](bool, Format::formatter& f, const std::vector<T>& xs) {
    detail::print_elements(f, "[|", "|]", p, xs);
  };
}

template <class T>
field_item pp_field(std::string name, printer<T> p, T x) {
  return [name = std::move(name), p = std::move(p), x = std::move(x)](Format::formatter& f) {
    f.open_box(0);
    f.print_string(name);
    f.print_string(" =");
    f.print_space();
    p(false, f, x);
    f.close_box();
  };
}

}  // namespace Util::Pp
