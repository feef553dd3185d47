/*
 * Lays out a stream of text, boxes and break hints, holding tokens back only until their size is
 * known. Incoming calls either print a token at once in direct mode or queue it; `advance` then
 * prints from the head of the queue up to the first token whose size is still negative. The scan
 * stack lists the tokens that may await a size, which is settled by a later hint, a close or a
 * flush, or by `check_stream` once the pending material overflows the line. `right_total` counts
 * the columns received and `left_total` those laid out, so their difference is the width still
 * pending.
 */
#include "engine.h"

#include <algorithm>

namespace Format {

void formatter::engine::text(std::string_view s) {
  if (s.empty()) return;
  const auto n = static_cast<std::int64_t>(s.size());
  token t{tk::text, box_kind::hov};
  t.len = n;
  if (direct_mode()) {
    print(t, s);
    // Both totals move together, so the pending width stays unchanged.
    left_total += n;
    right_total += n;
    return;
  }
  // An absolute offset, which stays valid when `advance` or `compact` drops the front of the
  // arena.
  t.off = arena_base + static_cast<std::int64_t>(arena.size());
  t.size = n;
  arena.append(s);
  enqueue(t);
  right_total += n;
  check_stream();
}

void formatter::engine::open(box_kind kind, int indent) {
  ++depth;
  token t{tk::open, kind, indent};
  if (unlimited() && direct_mode()) {
    print(t, {});
    return;
  }
  // Only an hv box needs its size; the others stay on the scan stack as a
  // marker, so that closing them ends the size of their own last hint only.
  t.start = right_total;
  t.size = kind == box_kind::hv ? -1 : 0;
  enqueue(t);
  push_scan(false);
  advance();
}

void formatter::engine::close() {
  if (depth == 0) return;
  --depth;
  token t{tk::close, box_kind::hov};
  if (direct_mode()) {
    print(t, {});
    return;
  }
  // At most one hint lies above the box's own marker, since `brk` removes the previous hint before
  // pushing its own. The marker goes next. In an hv box holding "a", a one-space hint and "b", the
  // hint gets size 2 and the box size 3.
  if (scan_head < scan.size() && scan.back().is_break) {
    set_size(scan.back());
    scan.pop_back();
  }
  if (scan_head < scan.size() && !scan.back().is_break) {
    set_size(scan.back());
    scan.pop_back();
  }
  enqueue(t);
  advance();
}

void formatter::engine::brk(int spaces, int offset) {
  spaces = std::max(spaces, 0);
  token t{tk::brk, box_kind::hov, spaces, offset};
  t.len = spaces;
  if (unlimited() && direct_mode()) {
    print(t, {});
    left_total += spaces;
    right_total += spaces;
    return;
  }
  if (scan_head < scan.size() && scan.back().is_break) {
    set_size(scan.back());
    scan.pop_back();
  }
  // Taken before the spaces are added, so the hint's size includes them.
  t.start = right_total;
  t.size = -1;
  enqueue(t);
  push_scan(true);
  right_total += spaces;
  advance();
  check_stream();
}

void formatter::engine::newline() {
  token t{tk::newline, box_kind::hov};
  if (direct_mode()) {
    print(t, {});
    return;
  }
  // Adds nothing to `right_total`, so a hint pending before it goes on measuring the text after
  // it.
  enqueue(t);
}

void formatter::engine::style_mark(style s, bool on) {
  if (!renderer) return;
  token t{on ? tk::style_on : tk::style_off, box_kind::hov, static_cast<int>(s)};
  if (direct_mode()) {
    print(t, {});
    return;
  }
  enqueue(t);
}

void formatter::engine::flush() {
  // Undecided hints are decided on what has been received so far.
  for (std::size_t i = scan_head; i < scan.size(); ++i) set_size(scan[i]);
  scan.clear();
  scan_head = 0;
  advance();
  if (!direct && !buffer.empty()) {
    if (out) out(buffer);
    buffer.clear();
  }
}

void formatter::engine::reset() {
  queue.clear();
  head = 0;
  base = 0;
  arena.clear();
  arena_base = 0;
  scan.clear();
  scan_head = 0;
  left_total = right_total = 0;
  depth = 0;
  // Keeps the outermost box, because `print` reads `boxes.back()` without testing for an empty
  // stack.
  boxes.resize(1);
  column = 0;
  buffer.clear();
}

void formatter::engine::enqueue(token t) {
  queue.push_back(t);
}

void formatter::engine::push_scan(bool is_break) {
  // Records the token queued last, so it must follow `enqueue`. The index is absolute and survives
  // the removal of printed tokens.
  scan.push_back({base + static_cast<std::int64_t>(queue.size()) - 1, is_break});
}

void formatter::engine::set_size(const scan_entry& e) {
  if (e.index < base + static_cast<std::int64_t>(head)) return;  // already laid out
  token& t = at(e.index);
  // Sizes already known stay as they are, such as the 0 of a box that is not hv.
  if (t.size < 0) t.size = right_total - t.start;
}

void formatter::engine::check_stream() {
  // With margin 10, column 8 and a one-space hint before "abc", 4 columns are pending for 2 left,
  // so the hint is settled now. Each round gives the head a size if it lacks one, so `advance`
  // always prints at least one token and the loop ends.
  while (head < queue.size() && right_total - left_total > margin - column) {
    token& t = queue[head];
    if (t.size < 0) {
      // What is pending already overflows the line: the oldest open hint
      // cannot fit, whatever follows.
      t.size = infinity;
      const std::int64_t index = base + static_cast<std::int64_t>(head);
      while (scan_head < scan.size() && scan[scan_head].index <= index) ++scan_head;
    }
    advance();
  }
}

void formatter::engine::advance() {
  while (head < queue.size() && queue[head].size >= 0) {
    const token& t = queue[head];
    if (t.kind == tk::text) {
      print(t, std::string_view(arena).substr(static_cast<std::size_t>(t.off - arena_base),
                                              static_cast<std::size_t>(t.len)));
      left_total += t.len;
    } else {
      print(t, {});
      if (t.kind == tk::brk) left_total += t.len;
    }
    ++head;
  }
  if (head == queue.size()) {
    // Nothing pending: every scan entry refers to laid-out tokens.
    base += static_cast<std::int64_t>(queue.size());
    queue.clear();
    head = 0;
    arena_base += static_cast<std::int64_t>(arena.size());
    arena.clear();
    scan.clear();
    // The bases have moved past everything dropped, so later tokens never reuse an old index or
    // offset.
    scan_head = 0;
  } else if (head > 256 && head * 2 > queue.size()) {
    compact();
  }
}

// Drops the printed front of the queue, arena and scan stack. With no text left in the queue, the
// whole arena goes. The caller waits until over half the queue is printed, so fewer tokens are
// moved than removed.
void formatter::engine::compact() {
  std::int64_t first_text = arena_base + static_cast<std::int64_t>(arena.size());
  for (std::size_t i = head; i < queue.size(); ++i) {
    if (queue[i].kind == tk::text) {
      first_text = queue[i].off;
      break;
    }
  }
  arena.erase(0, static_cast<std::size_t>(first_text - arena_base));
  arena_base = first_text;
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
  base += static_cast<std::int64_t>(head);
  head = 0;
  scan.erase(scan.begin(), scan.begin() + static_cast<std::ptrdiff_t>(scan_head));
  scan_head = 0;
}

void formatter::engine::print(const token& t, std::string_view text) {
  switch (t.kind) {
    case tk::text:
      emit(text);
      column += t.len;
      break;
    case tk::brk: {
      const box& b = boxes.back();
      bool breaks = false;
      switch (b.kind) {
        case box_kind::h:
          breaks = false;
          break;
        case box_kind::v:
          breaks = true;
          break;
        case box_kind::hv:
          breaks = b.broken;
          break;
        case box_kind::hov:
          // With margin 78, a hint of size 5 stays on the line at column 73 and breaks at column
          // 74.
          breaks = !unlimited() && t.size > margin - column;
          break;
      }
      if (breaks) {
        line_break(clamp_indent(b.indent + t.b));
      } else {
        emit_spaces(t.a);
        column += t.a;
      }
      break;
    }
    case tk::open: {
      // Settled once, when the box is laid out; every hint of an hv box then reads the same
      // answer.
      const bool broken = t.box == box_kind::v ||
                          (t.box == box_kind::hv && !unlimited() && t.size > margin - column);
      boxes.push_back(box{t.box, clamp_indent(column + t.a), broken});
      break;
    }
    case tk::close:
      // The outermost box is never popped.
      if (boxes.size() > 1) boxes.pop_back();
      break;
    case tk::newline:
      line_break(boxes.back().indent);
      break;
    case tk::style_on:
    case tk::style_off:
      // `column` is left alone, so control text takes no width in the layout.
      if (renderer) emit(renderer(static_cast<style>(t.a), t.kind == tk::style_on));
      break;
  }
}

void formatter::engine::emit(std::string_view s) {
  if (direct) {
    direct->append(s);
    return;
  }
  buffer.append(s);
  if (buffer.size() >= 8192) {
    if (out) out(buffer);
    buffer.clear();
  }
}

void formatter::engine::emit_spaces(std::int64_t n) {
  static constexpr std::string_view blanks = "                                ";
  while (n > 0) {
    const auto k = std::min<std::int64_t>(n, static_cast<std::int64_t>(blanks.size()));
    emit(blanks.substr(0, static_cast<std::size_t>(k)));
    n -= k;
  }
}

void formatter::engine::line_break(std::int64_t indent) {
  emit("\n");
  emit_spaces(indent);
  // Only the column restarts; the totals measure pending width and do not depend on line breaks.
  column = indent;
}

std::int64_t formatter::engine::clamp_indent(std::int64_t indent) const {
  // With a maximum of 68, a box opened at column 70 gets margin 68, and a negative offset cannot
  // go left of column 0. `std::clamp` requires `max_indent` to be at least 0.
  return std::clamp<std::int64_t>(indent, 0, max_indent);
}

}  // namespace Format
