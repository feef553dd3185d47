#include "format/printf.h"

namespace Format::detail {

namespace {

// Returns the index after the hint that starts with the at sign at `i`, or
// `i` when it is no hint (the at sign is then ordinary text).
std::size_t hint(formatter& out, std::string_view f, std::size_t i) {
  if (i + 1 >= f.size() || !is_hint(f[i + 1])) return i;
  switch (f[i + 1]) {
    case '[': {
      const box_spec b = parse_box(f, i + 2);
      if (!b.ok) return i;
      switch (b.kind) {
        case 'h':
          out.open_hbox(b.indent);
          break;
        case 'v':
          out.open_vbox(b.indent);
          break;
        case 'x':
          out.open_hvbox(b.indent);
          break;
        default:
          out.open_box(b.indent);
          break;
      }
      return b.end;
    }
    case ';': {
      const break_spec b = parse_break(f, i + 2);
      if (!b.ok) return i;
      out.print_break(b.spaces, b.offset);
      return b.end;
    }
    case ']':
      out.close_box();
      break;
    case ' ':
      out.print_space();
      break;
    case ',':
      out.print_cut();
      break;
    case '\n':
      out.force_newline();
      break;
    case '.':
      out.print_newline();
      break;
    case '?':
      out.flush();
      break;
    case '@':
      out.print_char('@');
      break;
  }
  return i + 2;
}

}  // namespace

void run(formatter& out, std::string_view f, arg_fn arg, const void* args) {
  std::size_t literal = 0;  // start of the pending run of plain text
  int index = 0;
  std::size_t i = 0;
  auto flush_literal = [&] {
    if (i > literal) out.print_string(f.substr(literal, i - literal));
  };
  while (i < f.size()) {
    if (f[i] == '@') {
      flush_literal();
      const std::size_t next = hint(out, f, i);
      if (next == i) {
        literal = i;  // an ordinary at sign starts the next run
        ++i;
      } else {
        i = literal = next;
      }
    } else if (f[i] == '%' && arg != nullptr && i + 1 < f.size()) {
      flush_literal();
      const char c = f[i + 1];
      if (c == 's' || c == 'd' || c == 'a') {
        arg(args, index, c, out);
        index += c == 'a' ? 2 : 1;
        i = literal = i + 2;
      } else {
        literal = i + 1;  // "%%" prints the second percent sign
        i += 2;
      }
    } else {
      ++i;
    }
  }
  flush_literal();
}

}  // namespace Format::detail
