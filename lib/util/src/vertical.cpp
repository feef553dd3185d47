/*
 * Lays out lists of texts as lines, either one per line or as a prefix that forks into two
 * columns. For the fork, all three lists are measured first, since one set of widths and offsets
 * places every bar, text and dash.
 */
#include "util/vertical.h"

#include <algorithm>
#include <cstddef>

namespace Util::detail {
namespace {

// A negative count gives the empty string instead of wrapping to a huge size.
std::string spaces(long n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0L)), ' ');
}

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
    // Lets a ready-made bar, already padded to the column width, pass through `cell` without being
    // shifted again.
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
  // Zeroed, so that `a` starts the search for the longest text at 0 and stays there when all lists
  // are empty.
  figure f{};
  for (const auto* list : {&prefix, &left, &right}) {
    for (const std::string& t : *list) f.a = std::max(f.a, length(t));
  }
  f.w = std::max<long>(f.a, layout.min_column_width);
  // With a = 5 and w = 20, p = 2 and q = 11: the column bars stand at 2 and 22 + 2 = 24, and the
  // centred prefix bar at 11 + 2 = 13, midway.
  f.p = (f.a - 1) / 2;
  f.q = (f.w + 3) / 2;
  f.indent = spaces(layout.line_indent);
  // `pad` reads `w`, so the bar can only be built once the width is set.
  f.bar = f.pad(spaces(f.p) + "|");

  std::string out;
  auto prefix_line = [&](const std::string& t) {
    out += f.indent;
    if (layout.prefix_centered) {
      out += spaces(f.q) + f.cell(t);
    } else {
      out += f.cell(t) + "  " + f.pad("");
    }
    out += '\n';
  };
  prefix_line(f.bar);
  for (const std::string& t : prefix) prefix_line(t);
  prefix_line(f.bar);

  // The w + 1 dashes put the second dot w + 2 places after the first, right above the right
  // column's bar.
  out += f.indent + spaces(f.p) + "." + std::string(static_cast<std::size_t>(f.w + 1), '-') + ".\n";

  // Each column starts with its bar, so a bar row appears even when both lists are empty.
  std::vector<std::string> l{f.bar};
  l.insert(l.end(), left.begin(), left.end());
  std::vector<std::string> r{f.bar};
  r.insert(r.end(), right.begin(), right.end());
  for (std::size_t i = 0; i < std::max(l.size(), r.size()); ++i) {
    std::string lt = i < l.size() ? f.cell(l[i]) : f.pad("");
    std::string rt = i < r.size() ? f.cell(r[i]) : f.pad("");
    out += f.indent + lt + "  " + rt + "\n";
  }
  return out;
}

}  // namespace Util::detail
