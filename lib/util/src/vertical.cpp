/*
 * Builds each figure as one string from texts already rendered by the caller. The two-column form
 * delegates to the general one, which first measures every text to fix a shared geometry, then
 * appends the prefix part, the fork line and the column rows in that order. The geometry must be
 * complete before any line is written, since each bar and dot is placed from it.
 */
#include "util/vertical.h"

#include <algorithm>
#include <cstddef>

namespace Util::detail {
namespace {

// A negative count gives no spaces, so padding a text wider than its column leaves it uncut.
std::string spaces(long n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0L)), ' ');
}

// Counts bytes, as do all widths derived from it.
long length(const std::string& t) {
  return static_cast<long>(t.size());
}

// The geometry shared by every line of one figure.
struct figure {
  long a;  // the longest text
  long w;  // the column width
  long p;  // the bar's column
  long q;  // the shift of the centred prefix
  std::string indent;
  std::string bar;

  std::string centre(const std::string& t) const {
    if (length(t) > a) return t;
    return spaces((a - length(t)) / 2) + t;
  }
  std::string pad(const std::string& t) const { return t + spaces(w - length(t)); }
  std::string cell(const std::string& t) const { return pad(centre(t)); }
};

}  // namespace

std::string vertical_of_texts(const std::vector<std::string>& texts, int line_indent) {
  std::string out;
  const std::string indent = spaces(line_indent);
  for (const std::string& t : texts) {
    out += indent;
    out += t;
    out += '\n';
  }
  return out;
}

std::string triple_of_texts(const std::vector<std::string>& prefix,
                            const std::vector<std::string>& left,
                            const std::vector<std::string>& right, const triple_layout& layout) {
  return columns_of_texts(prefix, {left, right}, layout);
}

std::string columns_of_texts(const std::vector<std::string>& prefix,
                             const std::vector<std::vector<std::string>>& columns,
                             const triple_layout& layout) {
  figure f{};
  for (const std::string& t : prefix) f.a = std::max(f.a, length(t));
  for (const auto& column : columns) {
    for (const std::string& t : column) f.a = std::max(f.a, length(t));
  }
  // At least 1, so that an empty `columns` gives a shift of 0 and a fork line of a single dot.
  const long n = std::max<long>(static_cast<long>(columns.size()), 1);
  f.w = std::max<long>(f.a, layout.min_column_width);
  // With a longest text of 5 and a minimum width of 20, A = 5, W = 20 and P = 2. Two columns give
  // Q = 23 / 2 = 11, so the prefix bar stands at 13, midway between the column bars at 2 and 24.
  f.p = (f.a - 1) / 2;
  // Centred over all the columns, each W wide and two spaces apart.
  f.q = ((n - 1) * (f.w + 2) + 1) / 2;
  f.indent = spaces(layout.line_indent);
  f.bar = f.pad(spaces(f.p) + "|");

  std::string out;
  auto prefix_line = [&](const std::string& t) {
    out += f.indent;
    if (layout.prefix_centered) {
      out += spaces(f.q) + f.cell(t);
    } else {
      out += f.cell(t);
      for (long k = 1; k < n; ++k) out += "  " + f.pad("");
    }
    out += '\n';
  };
  prefix_line(f.bar);
  for (const std::string& t : prefix) prefix_line(t);
  prefix_line(f.bar);

  // One "." above the bar of each column.
  out += f.indent + spaces(f.p) + ".";
  // W + 1 dashes put consecutive dots W + 2 apart, the distance between column starts.
  for (long k = 1; k < n; ++k) out += std::string(static_cast<std::size_t>(f.w + 1), '-') + ".";
  out += '\n';

  std::size_t rows = 0;
  // The extra row holds the bar, so empty columns still show one.
  for (const auto& column : columns) rows = std::max(rows, column.size() + 1);
  for (std::size_t i = 0; i < rows; ++i) {
    out += f.indent;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) out += "  ";
      // Row 0 is the bar of each column.
      if (i == 0) {
        // The bar is already at least A long, so centring leaves it in place.
        out += f.cell(f.bar);
      } else if (i <= columns[k].size()) {
        out += f.cell(columns[k][i - 1]);
      } else {
        out += f.pad("");
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace Util::detail
