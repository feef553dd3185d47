// The one-line rendering behind `to_show`, with its truncation limit.
#include <cstdlib>
#include <memory>

#include "util/pp.h"

namespace Util::Pp::detail {

namespace {

constexpr std::int64_t native_max = (std::int64_t{1} << 62) - 1;
constexpr std::string_view marker = "... (truncated)";
constexpr std::int64_t marker_room = 14;  // the limit keeps room for the marker

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// One-line formatters, reused so that rendering a small value costs no more
// than its result string. A printer may call `to_show` itself: each nested
// rendering takes a formatter of its own from the pool.
struct pool {
  std::vector<std::unique_ptr<Format::formatter>> free;

  std::unique_ptr<Format::formatter> take() {
    if (free.empty()) {
      auto f = std::make_unique<Format::formatter>(Format::sink{});
      f->set_unlimited_margin();
      return f;
    }
    auto f = std::move(free.back());
    free.pop_back();
    return f;
  }
  void give_back(std::unique_ptr<Format::formatter> f) {
    f->reset();
    f->set_sink({});
    free.push_back(std::move(f));
  }
};

}  // namespace

std::optional<std::int64_t> parse_int_literal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    switch (text[i + 1]) {
      case 'x':
      case 'X':
        base = 16;
        break;
      case 'o':
      case 'O':
        base = 8;
        break;
      case 'b':
      case 'B':
        base = 2;
        break;
    }
    if (base != 10) i += 2;
  }
  if (i >= text.size() || digit_value(text[i]) >= base) return std::nullopt;
  // Accumulate the magnitude; the most negative native integer is one more
  // than the largest positive one.
  const std::int64_t bound = negative ? native_max + 1 : native_max;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '_') continue;
    const int d = digit_value(text[i]);
    if (d >= base) return std::nullopt;
    if (magnitude > (bound - d) / base) return std::nullopt;
    magnitude = magnitude * base + d;
  }
  return negative ? -magnitude : magnitude;
}

std::optional<std::int64_t> truncation_limit_of(const char* text) {
  if (text == nullptr) return std::nullopt;
  const std::optional<std::int64_t> n = parse_int_literal(text);
  if (!n || *n <= 0) return std::nullopt;
  return std::max(*n, marker_room);
}

std::optional<std::int64_t> truncation_limit() {
  static const std::optional<std::int64_t> limit =
      truncation_limit_of(std::getenv("PLXUTILS_TRUNCATE"));
  return limit;
}

void truncating_write(std::string& buffer, std::int64_t limit, std::string_view chunk) {
  const auto held = static_cast<std::int64_t>(buffer.size());
  if (held > limit) return;
  const auto n = static_cast<std::int64_t>(chunk.size());
  if (held + n <= limit) {
    buffer.append(chunk);
    return;
  }
  const std::int64_t room = limit - held - marker_room;
  if (room > 0) {
    buffer.append(chunk.substr(0, static_cast<std::size_t>(room)));
  } else {
    buffer.resize(static_cast<std::size_t>(limit - marker_room));
  }
  buffer.append(marker);
}

std::string render(void (*body)(const void* ctx, Format::formatter&), const void* ctx,
                   std::optional<std::int64_t> limit) {
  thread_local pool formatters;
  std::unique_ptr<Format::formatter> f = formatters.take();
  std::string text;
  if (limit) {
    f->set_sink([&text, l = *limit](std::string_view chunk) { truncating_write(text, l, chunk); });
  } else {
    f->set_buffer(text);
  }
  try {
    f->open_hbox(0);
    body(ctx, *f);
    f->close_box();
    f->flush();
  } catch (...) {
    formatters.give_back(std::move(f));
    throw;
  }
  formatters.give_back(std::move(f));
  return text;
}

}  // namespace Util::Pp::detail
