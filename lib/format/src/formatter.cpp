/*
 * Forwards formatter operations to a heap-allocated engine that the formatter owns and deletes.
 * Text, boxes and breaks reach the engine in call order, and the engine decides the layout. Output
 * goes either to a sink function or into a caller's string; changing the target flushes first, so
 * earlier text still goes to the old one.
 */
#include "format/formatter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine.h"

namespace Format {

formatter::formatter(sink out) : e_(new engine(std::move(out))) {}
// The engine keeps a pointer to buffer, so the string must outlive the formatter, whose destructor
// still flushes.
formatter::formatter(std::string& buffer) : e_(new engine(buffer)) {}

formatter::~formatter() {
  // Destructors are noexcept by default, so an exception escaping here would terminate the
  // program.
  try {
    e_->flush();
  } catch (...) {
    // A sink that fails while the formatter goes away loses its last text.
  }
  delete e_;
}

formatter formatter::into(std::string& buffer) {
  return formatter(buffer);
}

void formatter::set_sink(sink out) {
  e_->flush();
  e_->direct = nullptr;
  e_->out = std::move(out);
}

void formatter::set_buffer(std::string& buffer) {
  e_->flush();
  e_->direct = &buffer;
  e_->out = nullptr;
}

void formatter::reset() {
  e_->reset();
}

void formatter::set_margin(int margin) {
  // The result stays within 1 .. unlimited: a margin of 0 becomes 1.
  e_->margin = std::clamp(margin, 1, unlimited);
}
int formatter::margin() const {
  return e_->margin;
}
void formatter::set_max_indent(int max_indent) {
  e_->max_indent = std::max(max_indent, 0);
}
int formatter::max_indent() const {
  return e_->max_indent;
}
void formatter::set_unlimited_margin() {
  e_->margin = unlimited;
}

void formatter::open_box(int indent) {
  e_->open(box_kind::hov, indent);
}
void formatter::open_hbox(int indent) {
  e_->open(box_kind::h, indent);
}
void formatter::open_vbox(int indent) {
  e_->open(box_kind::v, indent);
}
void formatter::open_hvbox(int indent) {
  e_->open(box_kind::hv, indent);
}
void formatter::close_box() {
  e_->close();
}

void formatter::print_string(std::string_view s) {
  e_->text(s);
}
void formatter::print_char(char c) {
  e_->text(std::string_view(&c, 1));
}
void formatter::print_int(long long i) {
  // The longest 64-bit value, the minimum, takes 20 characters with its sign. to_chars writes no
  // terminator, so the length comes from r.ptr.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, i);
  e_->text(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

void formatter::print_break(int spaces, int offset) {
  e_->brk(spaces, offset);
}
void formatter::force_newline() {
  e_->newline();
}
void formatter::flush() {
  e_->flush();
}
// Closes the boxes still open before the newline, so the next line starts outside them.
void formatter::print_newline() {
  while (e_->depth_open() > 0) e_->close();
  e_->newline();
  e_->flush();
}

void formatter::open_style(style s) {
  e_->style_mark(s, true);
}
void formatter::close_style(style s) {
  e_->style_mark(s, false);
}
void formatter::set_style_renderer(style_renderer renderer) {
  e_->renderer = std::move(renderer);
}
bool formatter::styles_enabled() const {
  return static_cast<bool>(e_->renderer);
}

formatter& err_formatter() {
  // Built on first use and shared by later callers, so settings such as the margin persist between
  // them.
  static formatter f([](std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
  });
  return f;
}

}  // namespace Format
