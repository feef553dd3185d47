// The one-line rendering behind `to_show`, with its truncation limit.
#include "util/detail/pp_show.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "text/int_literal.h"

namespace Util::detail {

namespace {

constexpr std::string_view marker = "... (truncated)";
constexpr std::int64_t marker_room = 14;  // the limit keeps room for the marker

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
  return Text::parse_int_literal(text);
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

}  // namespace Util::detail
