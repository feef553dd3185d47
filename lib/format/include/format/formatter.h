// The box-based pretty-printing engine. Text and layout hints go in; lines
// come out, broken only where a break hint must break or a forced break
// stands. Boxes open at the current column; a broken line is indented to the
// left margin of the innermost box.
//
// A break hint breaks when the material that follows it, up to the next break
// hint of the same or an enclosing box or the end of its box, does not fit
// before the right margin. Forced breaks and plain newline characters do not
// end that material.
//
// Overlong text: text is never cut or moved. A word longer than the room left
// on its line runs past the right margin. A box opened beyond the maximum
// indentation gets the maximum indentation as its left margin (the line is not
// broken before the box), so that no line break indents beyond it.
#pragma once

#include <string>
#include <string_view>

#include "format/style.h"
#include "values/function.h"

namespace Format {

/// Where a formatter writes its finished text.
using sink = std::function<void(std::string_view)>;

/// The margin given by `set_unlimited_margin`: no line is ever too long.
inline constexpr int unlimited = 1'000'000'000;

class formatter {
 public:
  /// A formatter writing into `out`, with a right margin of 78 columns and a
  /// maximum indentation of 68 columns. Text reaches `out` in chunks: at a
  /// flush, at the end of text, when a few kilobytes are buffered, and when
  /// the formatter is destroyed.
  explicit formatter(sink out);
  formatter(const formatter&) = delete;
  formatter& operator=(const formatter&) = delete;
  /// Writes out what is pending, as `flush` does.
  ~formatter();

  /// A formatter appending to `buffer`, which must outlive it. Decided text
  /// is appended at once (only text after an undecided break hint waits).
  static formatter into(std::string& buffer);

  /// Sends finished text to `out` from now on.
  void set_sink(sink out);
  /// Appends finished text to `buffer` from now on, as `into` does.
  void set_buffer(std::string& buffer);
  /// Forgets pending text, open boxes and text not yet written out: the
  /// formatter is as new, except that its output, margins and style renderer
  /// stay.
  void reset();

  /// Sets the right margin (at least 1).
  void set_margin(int margin);
  int margin() const;
  /// Line breaks never indent beyond this column.
  void set_max_indent(int max_indent);
  int max_indent() const;
  /// Removes the right margin: break hints never break.
  void set_unlimited_margin();

  /// "@[<n>": a box whose broken lines start `indent` columns right of the
  /// column where the box was opened; a break hint breaks when what follows
  /// it up to the next hint of the same box does not fit before the margin.
  void open_box(int indent = 0);
  /// "@[<h n>": a horizontal box; its break hints never break.
  void open_hbox(int indent = 0);
  /// "@[<v n>": a vertical box; every break hint breaks.
  void open_vbox(int indent = 0);
  /// "@[<hv n>": all break hints of the box break, or none does.
  void open_hvbox(int indent = 0);
  /// "@]": closes the innermost box; ignored when no box is open.
  void close_box();

  /// Text. A newline character inside it is copied as it is: the next line is
  /// not indented and the column count goes on as if the line continued.
  void print_string(std::string_view s);
  void print_char(char c);
  void print_int(long long i);

  /// A break hint: `spaces` spaces, or a newline with the box's indentation
  /// plus `offset` when the line must break. "@ " is (1, 0), "@," is (0, 0).
  void print_break(int spaces, int offset);
  void print_space() { print_break(1, 0); }
  void print_cut() { print_break(0, 0); }
  /// "@\n": a newline, then the indentation of the innermost box at once.
  void force_newline();
  /// "@?": writes out everything pending. Break hints still undecided are
  /// decided on the material seen so far; boxes stay open.
  void flush();
  /// "@.": closes every open box, writes a newline and flushes.
  void print_newline();

  /// Starts and ends a style; writes nothing unless a renderer is set.
  void open_style(style s);
  void close_style(style s);
  /// Enables styles with `renderer`; an empty function disables them again.
  void set_style_renderer(style_renderer renderer);
  bool styles_enabled() const;

  /// The engine's state, kept out of the header.
  struct engine;

 private:
  explicit formatter(std::string& buffer);
  engine* e_;
};

/// The formatter on standard error (margin 78, maximum indentation 68).
formatter& err_formatter();

}  // namespace Format
