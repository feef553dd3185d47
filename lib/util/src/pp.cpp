/*
 * Writes basic values to a formatter as literal text, and tuples and records from lists of
 * callbacks that each print one item. `parens` is the caller's request for wrapping: numbers heed
 * it only when negative, exceptions whenever it is set, and the other printers ignore it. The
 * integer printers differ only in the suffix they hand to a shared helper.
 */
#include <charconv>
#include <cmath>

#include "text/text.h"
#include "util/pp.h"

namespace Util::detail {

namespace {

// The suffix goes inside the parentheses: -3 with suffix "l" gives (-3l) when `parens` is set and
// -3l otherwise.
void print_integer(Format::formatter& f, bool parens, std::int64_t x, std::string_view suffix) {
  // The longest 64-bit value, the minimum, takes 20 characters, so the conversion always fits and
  // its error code needs no check.
  char digits[32];
  const auto r = std::to_chars(digits, digits + sizeof digits, x);
  const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
  const bool wrap = parens && x < 0;
  if (wrap) f.print_char('(');
  f.print_string(text);
  f.print_string(suffix);
  if (wrap) f.print_char(')');
}

// Items separated by `sep` then a break hint.
template <class Item>
void print_items(Format::formatter& f, const std::vector<Item>& items, char sep) {
  bool first = true;
  for (const Item& item : items) {
    // The separator comes before every item but the first, so none trails and an empty list prints
    // nothing.
    if (!first) {
      f.print_char(sep);
      f.print_space();
    }
    first = false;
    item(f);
  }
}

}  // namespace

void pp_exn(bool parens, Format::formatter& f, const Exn::value& x) {
  // Built before the box is opened, so that a throw here leaves no open box behind in `f`.
  const std::string text = Exn::to_string(x);
  f.open_box(0);
  if (parens) f.print_char('(');
  f.print_string(text);
  if (parens) f.print_char(')');
  f.close_box();
}

void pp_unit(bool, Format::formatter& f, const Values::unit&) {
  f.print_string("()");
}

void pp_bool(bool, Format::formatter& f, const bool& x) {
  f.print_string(Text::bool_text(x));
}

void pp_int(bool parens, Format::formatter& f, const std::int64_t& x) {
  print_integer(f, parens, x, "");
}

void pp_int32(bool parens, Format::formatter& f, const std::int32_t& x) {
  print_integer(f, parens, x, "l");
}

void pp_int64(bool parens, Format::formatter& f, const std::int64_t& x) {
  print_integer(f, parens, x, "L");
}

void pp_float(bool parens, Format::formatter& f, const double& x) {
  const bool wrap = parens && x < 0;  // false for -0. and nan
  if (wrap) f.print_char('(');
  f.print_string(Text::float_literal(x));
  if (wrap) f.print_char(')');
}

void pp_char(bool, Format::formatter& f, const char& x) {
  f.print_string(Text::quote_char(x));
}

void pp_string(bool, Format::formatter& f, const std::string& x) {
  f.print_string(Text::quote_string(x));
}

void pp_bytes(bool, Format::formatter& f, const std::string& x) {
  f.print_string(Text::quote_string(x));
}

void pp_tuple(bool, Format::formatter& f, const std::vector<item>& items) {
  f.print_char('(');
  f.open_box(0);
  print_items(f, items, ',');
  f.close_box();
  f.print_char(')');
}

void pp_record(bool, Format::formatter& f, const std::vector<item>& fields) {
  f.open_box(2);
  f.print_string("{ ");
  print_items(f, fields, ';');
  // This break hint is printed even when there are no fields, so the closing brace stays apart
  // from the opening one.
  f.print_space();
  f.print_char('}');
  f.close_box();
}

}  // namespace Util::detail

namespace Util::Pp {

void cst0(std::string_view name, Format::formatter& f) {
  f.print_string(name);
}

}  // namespace Util::Pp
