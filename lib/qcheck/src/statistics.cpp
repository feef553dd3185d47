// The statistics section of one test: what the generator produced, as
// counts with percentages and a small histogram per integer statistic.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qcheck/statistics.h"

namespace QCheck_base_runner {
namespace {

std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string percent(std::int64_t part, std::int64_t whole) {
  return format("%.1f%%",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

// Classes with their counts and shares, in order of first occurrence.
std::string classes(const std::vector<std::pair<std::string, std::int64_t>>& counts) {
  std::int64_t total = 0;
  std::size_t width = 0;
  for (const auto& [cls, n] : counts) {
    total += n;
    width = std::max(width, cls.size());
  }
  std::string out;
  for (const auto& [cls, n] : counts) {
    out += "  " + cls + std::string(width - cls.size(), ' ') +
           format(" %8lld  (%s)\n", static_cast<long long>(n), percent(n, total).c_str());
  }
  return out;
}

// A summary line, then the bins, each with its count and a bar scaled to
// the fullest bin.
std::string histogram(const std::string& name, std::vector<std::int64_t> values) {
  std::string out = name + ":";
  if (values.empty()) return out + " no values\n";
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (std::int64_t v : values) sum += static_cast<double>(v);
  const std::int64_t lo = values.front(), hi = values.back();
  out += format(" num %zu, avg %.2f, median %lld, min %lld, max %lld\n", values.size(),
                sum / static_cast<double>(values.size()),
                static_cast<long long>(values[values.size() / 2]), static_cast<long long>(lo),
                static_cast<long long>(hi));
  // Bins: from..to bounds. Values spread over more than two decades (the
  // lengths the size generator draws) get one bin per decade, the last one
  // ending at INT64_MAX; others ten bins of equal width. The spread and the
  // offsets are unsigned: hi - lo need not fit in an int64_t.
  std::vector<std::pair<std::int64_t, std::int64_t>> bounds;
  if (lo >= 0 && hi >= 1000) {
    for (std::int64_t from = 0, to = 9;;) {
      if (to >= lo) bounds.emplace_back(from, to);
      if (to >= hi) break;
      from = to + 1;
      to = to > (INT64_MAX - 9) / 10 ? INT64_MAX : to * 10 + 9;
    }
  } else {
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    const std::uint64_t width = span / 10 + 1;
    for (std::uint64_t offset = 0;; offset += width) {
      const auto from = static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + offset);
      // The last bin may reach past hi, but not past INT64_MAX.
      const std::int64_t to =
          static_cast<std::uint64_t>(INT64_MAX) - static_cast<std::uint64_t>(from) < width - 1
              ? INT64_MAX
              : static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + (width - 1));
      bounds.emplace_back(from, to);
      if (span - offset < width) break;
    }
  }
  std::vector<std::int64_t> bins(bounds.size(), 0);
  for (std::int64_t v : values) {
    std::size_t i = 0;
    while (i + 1 < bounds.size() && v > bounds[i].second) ++i;
    ++bins[i];
  }
  const std::int64_t fullest = *std::max_element(bins.begin(), bins.end());
  for (std::size_t i = 0; i < bins.size(); ++i) {
    const std::int64_t bar = fullest == 0 ? 0 : (bins[i] * 40 + fullest - 1) / fullest;
    out += format("  %6lld .. %6lld: %8lld  (%6s) ", static_cast<long long>(bounds[i].first),
                  static_cast<long long>(bounds[i].second), static_cast<long long>(bins[i]),
                  percent(bins[i], static_cast<std::int64_t>(values.size())).c_str()) +
           std::string(static_cast<std::size_t>(bar), '#') + "\n";
  }
  return out;
}

}  // namespace

std::string statistics_text(const std::string& name, const QCheck::Test::result& r) {
  std::string out =
      "\n+++ Statistics " + std::string(66, '+') + "\n\nStatistics for test " + name + ":\n\n";
  out += format("generated %lld, discarded %lld (%s), passed %lld\n",
                static_cast<long long>(r.generated), static_cast<long long>(r.discarded),
                percent(r.discarded, r.generated).c_str(), static_cast<long long>(r.passed));
  for (const auto& [stat, values] : r.stats) {
    // Appended in two steps: "\n" + a temporary string is an insert at the
    // front, which g++ 12's -Wrestrict misreads under -O2.
    out += '\n';
    out += histogram(stat, values);
  }
  if (!r.parts.empty()) {
    std::int64_t total = 0;
    for (const auto& part : r.parts) total += part.second;
    out += format("\ncommand kinds (%lld commands):\n", static_cast<long long>(total)) +
           classes(r.parts);
    // A kind generated only in discarded inputs was never tested.
    if (r.parts_run.size() == r.parts.size()) {
      for (std::size_t i = 0; i < r.parts.size(); ++i) {
        if (r.parts_run[i] != 0) continue;
        out += "WARNING: " + r.parts[i].first + " never ran: all " +
               std::to_string(r.parts[i].second) + " generated were in discarded inputs\n";
      }
    }
  }
  if (!r.collected.empty()) out += "\ncollect:\n" + classes(r.collected);
  return out;
}

}  // namespace QCheck_base_runner
