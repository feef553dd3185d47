// Internals of the value printers ("util/pp.h"): the compiled printers behind
// the printer objects, and the pieces that the printer templates share. Not
// for users.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "exn/exn.h"
#include "format/formatter.h"
#include "values/function.h"
#include "values/unit.h"

namespace Util::detail {

/// The shape of `Util::Pp::printer<T>`.
template <class T>
using printer_of = std::function<void(bool parens, Format::formatter&, const T&)>;
/// The shape of `Util::Pp::tuple_item` and `field_item`.
using item = std::function<void(Format::formatter&)>;

// The compiled printers behind the printer objects below. The objects are
// inline variables, so a static initialiser of any file may use them.
void pp_exn(bool parens, Format::formatter& f, const Exn::value& x);
void pp_unit(bool parens, Format::formatter& f, const Values::unit& x);
void pp_bool(bool parens, Format::formatter& f, const bool& x);
void pp_int(bool parens, Format::formatter& f, const std::int64_t& x);
void pp_int32(bool parens, Format::formatter& f, const std::int32_t& x);
void pp_int64(bool parens, Format::formatter& f, const std::int64_t& x);
void pp_float(bool parens, Format::formatter& f, const double& x);
void pp_char(bool parens, Format::formatter& f, const char& x);
void pp_string(bool parens, Format::formatter& f, const std::string& x);
void pp_bytes(bool parens, Format::formatter& f, const std::string& x);
void pp_tuple(bool parens, Format::formatter& f, const std::vector<item>& x);
void pp_record(bool parens, Format::formatter& f, const std::vector<item>& x);

template <class T>
struct bound {
  const printer_of<T>& p;
  const T& x;
};

template <class T>
void print_bound(const void* ctx, Format::formatter& f) {
  const auto& b = *static_cast<const bound<T>*>(ctx);
  b.p(false, f, b.x);
}

// A container: opening, the elements with the flag false separated by
// ";@ ", then "@," and the closing, in a box indented by 2.
template <class Range, class T>
void print_elements(Format::formatter& f, std::string_view open, std::string_view close,
                    const printer_of<T>& p, const Range& xs) {
  f.open_box(2);
  f.print_string(open);
  bool first = true;
  for (const T& x : xs) {
    if (!first) {
      f.print_char(';');
      f.print_space();
    }
    first = false;
    p(false, f, x);
  }
  f.print_cut();
  f.print_string(close);
  f.close_box();
}

// "@[<2>NAME (@," then the arguments with the flag false separated by ",@ ",
// then ")@]", all in parentheses when `parens`.
template <class... Item>
void print_constructor(std::string_view name, bool parens, Format::formatter& f,
                       const Item&... items) {
  if (parens) f.print_char('(');
  f.open_box(2);
  f.print_string(name);
  f.print_string(" (");
  f.print_cut();
  bool first = true;
  (
      [&] {
        if (!first) {
          f.print_char(',');
          f.print_space();
        }
        first = false;
        items(f);
      }(),
      ...);
  f.print_char(')');
  f.close_box();
  if (parens) f.print_char(')');
}

template <class Tuple, class... T, std::size_t... I>
void print_tuple(Format::formatter& f, const Tuple& x, std::index_sequence<I...>,
                 const printer_of<T>&... p) {
  f.print_char('(');
  f.open_box(0);
  (
      [&] {
        if (I > 0) {
          f.print_char(',');
          f.print_space();
        }
        p(false, f, std::get<I>(x));
      }(),
      ...);
  f.close_box();
  f.print_char(')');
}

template <class... T>
printer_of<std::tuple<T...>> tuple_printer(printer_of<T>... p) {
  return [... p = std::move(p)](bool, Format::formatter& f, const std::tuple<T...>& x) {
    print_tuple(f, x, std::index_sequence_for<T...>{}, p...);
  };
}

}  // namespace Util::detail
