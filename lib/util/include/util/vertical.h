// Command sequences laid out as text: one command per line, or a common
// prefix above parallel columns.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "util/detail/vertical.h"

namespace Util {

/// One line per element of `cmds`, in order: `line_indent` spaces, the
/// element's text by `show`, "\n". The empty sequence gives "".
template <class Show, class Range>
std::string print_vertical(Show&& show, const Range& cmds, int line_indent = 3);

/// The layout of `print_triple_vertical`.
struct triple_layout {
  int line_indent = 10;
  int min_column_width = 20;
  bool prefix_centered = true;
};

/// The prefix centred above a fork into the two columns `left` and `right`:
/// with A the longest text of all three lists (0 when all are empty), the
/// column width W = max(A, min_column_width), P = (A - 1) / 2 and
/// Q = (W + 3) / 2 (division truncating toward zero):
///  - a bar is P spaces and "|", padded with spaces to W;
///  - a text no longer than A is centred in A by (A - length) / 2 spaces on
///    its left; a padded text is filled with spaces to W;
///  - the prefix part is a bar, the prefix texts and a bar, one per line:
///    `line_indent` spaces, then Q spaces (centred) or nothing, then the
///    padded centred text, and, when not centred, two spaces and W spaces;
///  - the fork line is `line_indent` + P spaces, ".", W + 1 "-", ".";
///  - the columns are a bar then the left texts beside a bar then the right
///    texts, padded and centred, two spaces apart; the shorter column goes
///    on with W spaces.
/// Every line ends with "\n" and keeps its trailing spaces.
template <class Show, class Triple>
std::string print_triple_vertical(Show&& show, const Triple& triple, triple_layout layout = {});

/// The same with the three lists given one by one.
template <class Show, class Prefix, class Left, class Right>
std::string print_triple_vertical(Show&& show, const Prefix& prefix, const Left& left,
                                  const Right& right, triple_layout layout = {});

/// The prefix above a fork into one column per element of `columns` (a
/// range of lists), laid out as `print_triple_vertical` lays out two: the
/// columns W wide and two spaces apart, the fork line one "." above the bar
/// of each column joined by W + 1 "-", and the centred prefix shifted by
/// ((n - 1) x (W + 2) + 1) / 2 spaces for n columns (Q for two).
template <class Show, class Prefix, class Columns>
std::string print_columns_vertical(Show&& show, const Prefix& prefix, const Columns& columns,
                                   triple_layout layout = {});

// ---------------------------------------------------------------------------
// Definitions

template <class Show, class Range>
std::string print_vertical(Show&& show, const Range& cmds, int line_indent) {
  return detail::vertical_of_texts(detail::texts_of(show, cmds), line_indent);
}

template <class Show, class Triple>
std::string print_triple_vertical(Show&& show, const Triple& triple, triple_layout layout) {
  return print_triple_vertical(show, std::get<0>(triple), std::get<1>(triple), std::get<2>(triple),
                               layout);
}

template <class Show, class Prefix, class Left, class Right>
std::string print_triple_vertical(Show&& show, const Prefix& prefix, const Left& left,
                                  const Right& right, triple_layout layout) {
  std::vector<std::string> p = detail::texts_of(show, prefix);
  std::vector<std::string> l = detail::texts_of(show, left);
  std::vector<std::string> r = detail::texts_of(show, right);
  return detail::triple_of_texts(p, l, r, layout);
}

template <class Show, class Prefix, class Columns>
std::string print_columns_vertical(Show&& show, const Prefix& prefix, const Columns& columns,
                                   triple_layout layout) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& column : columns) texts.push_back(detail::texts_of(show, column));
  return detail::columns_of_texts(detail::texts_of(show, prefix), texts, layout);
}

}  // namespace Util
