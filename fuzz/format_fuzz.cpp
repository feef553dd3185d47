// Fuzzes the pretty-printing engine with random sequences of boxes of every
// kind, break hints, cuts, forced breaks, text with and without newlines,
// flushes and ends of text, under random margins.
//
// Checked on the output:
// - text is never cut, dropped or moved: the output without blanks is the
//   input texts without blanks, in order;
// - no line that a break hint or a forced break starts is indented past the
//   maximum indentation. To tell those lines apart, "marked" inputs put a '#'
//   after every hint and forced break, a '%' after every end of text, and a
//   '|' after every newline inside a text, so that a line that starts with
//   blanks then '#' was started by the engine and its blanks are its indentation;
// - boxes balance: after an end of text ("@." closes every box) the
//   formatter lays out a probe exactly as a fresh formatter does;
// - a formatter that appends to a string and one that writes to a sink
//   produce the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "format/formatter.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& out) {
  std::fprintf(stderr, "format_fuzz: %s\n--- output ---\n%s\n--------------\n", what, out.c_str());
  std::abort();
}

struct reader {
  const std::uint8_t* p;
  std::size_t n;
  int byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
};

struct settings {
  bool marked;
  bool unlimited;
  int margin;
  int max_indent;
};

void configure(Format::formatter& f, const settings& s) {
  if (s.unlimited) {
    f.set_unlimited_margin();
  } else {
    f.set_margin(s.margin);
  }
  f.set_max_indent(s.max_indent);
}

// Plays the operations of `in` on `f`; returns the input texts in order.
std::string play(Format::formatter& f, reader in, const settings& s) {
  std::string texts;
  auto text = [&](std::string_view t) {
    f.print_string(t);
    texts += t;
  };
  auto mark = [&](const char* m) {
    if (s.marked) text(m);
  };
  for (int ops = 0; in.n > 0 && ops < 4000; ++ops) {
    const int op = in.byte() % 16;
    switch (op) {
      case 0:
        f.open_box(in.byte() % 16 - 4);
        break;
      case 1:
        f.open_hbox(in.byte() % 16 - 4);
        break;
      case 2:
        f.open_vbox(in.byte() % 16 - 4);
        break;
      case 3:
        f.open_hvbox(in.byte() % 16 - 4);
        break;
      case 4:
      case 5:
        f.close_box();
        break;
      case 6: {
        const int spaces = in.byte() % 8;
        f.print_break(spaces, in.byte() % 24 - 8);
        mark("#");
        break;
      }
      case 7:
        f.print_space();
        mark("#");
        break;
      case 8:
        f.print_cut();
        mark("#");
        break;
      case 9:
        f.force_newline();
        mark("#");
        break;
      case 10: {
        const int len = in.byte() % 24 + 1;
        text(std::string(static_cast<std::size_t>(len), static_cast<char>('a' + len % 26)));
        break;
      }
      case 11: {
        // A text holding newlines; each is followed by '|' in the text itself.
        std::string t = "nl";
        for (int k = in.byte() % 3; k >= 0; --k) t += "\n|line";
        text(t);
        break;
      }
      case 12:
        f.flush();
        break;
      case 13:
        f.print_newline();
        mark("%");
        break;
      case 14: {
        const long long i = (in.byte() - 128) * 1000003LL;
        f.print_int(i);
        texts += std::to_string(i);
        break;
      }
      case 15:
        f.print_char('c');
        texts += 'c';
        break;
    }
  }
  return texts;
}

std::string without_blanks(std::string_view s) {
  std::string r;
  for (char c : s) {
    if (c != ' ' && c != '\n') r += c;
  }
  return r;
}

void check_indentation(const std::string& out, const settings& s) {
  std::size_t start = out.find('\n');
  while (start != std::string::npos) {
    ++start;
    std::size_t end = out.find('\n', start);
    const std::string_view line =
        std::string_view(out).substr(start, end == std::string::npos ? end : end - start);
    const std::size_t blanks = line.find_first_not_of(' ');
    if (blanks != std::string::npos && line[blanks] == '#' &&
        blanks > static_cast<std::size_t>(s.max_indent))
      fail("a line break indents past the maximum indentation", out);
    if (blanks != 0 && blanks != std::string::npos && line[blanks] != '#')
      fail("a line that no break started is indented", out);
    start = end;
  }
}

// A few boxes and hints that break under any margin of at least 1.
void probe(Format::formatter& f) {
  f.open_box(2);
  f.print_string("probe");
  f.print_space();
  f.open_hvbox(1);
  f.print_string("[alpha");
  f.print_break(1, 0);
  f.print_string("beta]");
  f.close_box();
  f.force_newline();
  f.print_string("omega");
  f.print_newline();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 8192) return -1;
  const int mode = data[0];
  settings s{(mode & 1) != 0, (mode & 2) != 0, data[1] % 100 + 1, data[2] % 90};
  const reader ops{data + 3, size - 3};

  std::string direct;
  std::string texts;
  {
    Format::formatter f = Format::formatter::into(direct);
    configure(f, s);
    texts = play(f, ops, s);
  }
  std::string sunk;
  {
    Format::formatter f([&sunk](std::string_view chunk) { sunk += chunk; });
    configure(f, s);
    play(f, ops, s);
  }
  if (sunk != direct) fail("a sink and a string buffer got different texts", direct);
  if (without_blanks(direct) != without_blanks(texts)) fail("text was cut, lost or moved", direct);
  if (s.marked) check_indentation(direct, s);

  // Balance: after "@." the formatter is back at the root box, column 0.
  std::string after;
  std::size_t probe_start = 0;
  {
    Format::formatter f = Format::formatter::into(after);
    configure(f, s);
    play(f, ops, s);
    f.print_newline();
    probe_start = after.size();
    probe(f);
  }
  after.erase(0, probe_start);
  std::string fresh;
  {
    Format::formatter f = Format::formatter::into(fresh);
    configure(f, s);
    probe(f);
  }
  if (after != fresh) fail("boxes left open after the end of text changed a later layout", after);
  return 0;
}
