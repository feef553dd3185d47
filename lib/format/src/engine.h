// The state of a formatter. Hints and text enter a queue of tokens; a token
// leaves it, and is laid out, once its size is known: the size of a break hint
// is its spaces plus the material up to the next hint of its box or the box's
// end, the size of an hv box is its whole contents. Material that already
// overflows the line decides the oldest pending token as "does not fit".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/formatter.h"

namespace Format {

enum class box_kind : std::uint8_t { hov, h, v, hv };

struct formatter::engine {
  explicit engine(sink to) : out(std::move(to)) {}
  explicit engine(std::string& target) : direct(&target) {}

  // Entry points of the formatter's operations.
  void text(std::string_view s);
  void open(box_kind kind, int indent);
  void close();
  void brk(int spaces, int offset);
  void newline();
  void style_mark(style s, bool on);
  void flush();
  void reset();
  int depth_open() const { return depth; }

  // Output.
  sink out;
  std::string* direct = nullptr;  // appended to at once when set
  std::string buffer;             // text not yet handed to `out`
  style_renderer renderer;
  int margin = 78;
  int max_indent = 68;

 private:
  static constexpr std::int64_t infinity = std::int64_t{1} << 60;
  enum class tk : std::uint8_t { text, brk, open, close, newline, style_on, style_off };
  struct token {
    tk kind;
    box_kind box;
    int a = 0, b = 0;        // spaces and offset; indent; style
    std::int64_t size = 0;   // < 0 while unknown
    std::int64_t start = 0;  // right_total when enqueued
    std::int64_t off = 0;    // text: absolute offset in the arena
    std::int64_t len = 0;    // text: length; break: spaces
  };
  struct scan_entry {
    std::int64_t index;  // absolute token index
    bool is_break;
  };
  struct box {
    box_kind kind;
    std::int64_t indent;  // the left margin of its broken lines
    bool broken;
  };

  bool unlimited() const { return margin >= Format::unlimited; }
  bool direct_mode() const {
    return head == queue.size() && (unlimited() || scan_head == scan.size());
  }
  token& at(std::int64_t index) { return queue[static_cast<std::size_t>(index - base)]; }
  void enqueue(token t);
  void push_scan(bool is_break);
  void set_size(const scan_entry& e);
  void check_stream();
  void advance();
  void compact();
  void print(const token& t, std::string_view text);

  // Layout side.
  void emit(std::string_view s);
  void emit_spaces(std::int64_t n);
  void line_break(std::int64_t indent);
  std::int64_t clamp_indent(std::int64_t indent) const;

  std::vector<token> queue;
  std::size_t head = 0;          // first pending token
  std::int64_t base = 0;         // absolute index of queue[0]
  std::string arena;             // texts of pending tokens
  std::int64_t arena_base = 0;   // absolute offset of arena[0]
  std::vector<scan_entry> scan;  // tokens whose size is still open, oldest first
  std::size_t scan_head = 0;
  std::int64_t left_total = 0;   // size of the material laid out
  std::int64_t right_total = 0;  // size of the material received
  int depth = 0;                 // boxes opened and not closed, as received

  std::vector<box> boxes{box{box_kind::hov, 0, false}};  // laid out; [0] is the root
  std::int64_t column = 0;
};

}  // namespace Format
