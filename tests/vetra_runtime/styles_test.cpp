// With a style renderer enabled, the styled pieces carry their styles; the
// plain formatter writes no control text at all.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "format/formatter.h"
#include "format/printf.h"
#include "vetra_runtime/detail/styles.h"
#include "vetra_runtime/errors.h"

namespace {

using namespace Vetra_runtime;
using Format::style;

// Values are printed through a formatter that has a style renderer, a function asked for the text
// that opens or closes a style. One renderer writes readable tags, which let the expected strings
// show the exact nesting, and another writes terminal escapes for checks on the presence of
// colour. `styled_text` connects a renderer, a printer and a value, and the same reports are also
// printed without a renderer to show that no escapes leak out.
std::string name_of(style s) {
  switch (s) {
    case style::bold:
      return "b";
    case style::underline:
      return "u";
    case style::red:
      return "red";
    case style::green:
      return "green";
    case style::yellow:
      return "yel";
    case style::blue:
      return "blue";
    case style::magenta:
      return "mag";
    case style::cyan:
      return "cyan";
  }
  // Reached only for a value outside the listed styles; the visible mark would make a comparison
  // with expected tags fail.
  return "?";
}

/// Renders styles as visible tags: <b> ... </b>.
std::string tags(style s, bool on) {
  return (on ? "<" : "</") + name_of(s) + ">";
}

/// Renders styles as ANSI escape sequences.
std::string ansi(style s, bool on) {
  // All styles close with the same reset code, so this output can't show which style ended;
  // nesting is therefore checked with the tags.
  if (!on) return "\x1b[0m";
  switch (s) {
    case style::bold:
      return "\x1b[1m";
    case style::underline:
      return "\x1b[4m";
    case style::red:
      return "\x1b[31m";
    case style::green:
      return "\x1b[32m";
    case style::yellow:
      return "\x1b[33m";
    case style::blue:
      return "\x1b[34m";
    case style::magenta:
      return "\x1b[35m";
    case style::cyan:
      return "\x1b[36m";
  }
  return "";
}

// `printer` must be something "%a" accepts together with `value`. The result holds both the text
// and the renderer's control pieces.
template <class P, class T>
std::string styled_text(Format::style_renderer renderer, P printer, const T& value) {
  std::string buffer;
  {
    // The formatter writes into `buffer` and lives in an inner block, so it is gone before the
    // string is returned. The "@?" flushes pending text and must come last in the format.
    Format::formatter out = Format::formatter::into(buffer);
    out.set_style_renderer(std::move(renderer));
    Format::fprintf(out, "%a@?", printer, value);
  }
  return buffer;
}

class Styles : public vetra_test::Runtime {};

TEST(StyledList, FirstStyleInnermost) {
  const Fmt::t<std::string> p =
      detail::styled_list({style::underline, style::bold, style::red}, Fmt::string());
  // The list is applied from the inside out: underline wraps the text first, then bold, and red
  // ends up outermost. An empty list leaves the printer's output unchanged.
  EXPECT_EQ(styled_text(tags, p, std::string("x")), "<red><b><u>x</u></b></red>");
  EXPECT_EQ(styled_text(tags, detail::styled_list({}, Fmt::string()), std::string("x")), "x");
}

TEST_F(Styles, LocationIsUnderlinedAndBold) {
  EXPECT_EQ(styled_text(tags, pp_loc, vetra_test::line_44()),
            "<b><u>File \"path\", line 44, characters 26-31:</u></b>");
}

TEST_F(Styles, ReportPiecesCarryTheirStyles) {
  error_report r = Errors::create(vetra_test::line_44(), "check_path");
  Errors::register_(r, Condition_violated{"false", term_kind::Postcondition});
  // The quotes around the function name and the term stay outside the tags, so only the quoted
  // text is styled.
  EXPECT_EQ(styled_text(tags, pp_error_report, r),
            "<b><u>File \"path\", line 44, characters 26-31:</u></b>\n"
            "<red><b>Runtime error</b></red> in function `<blue>check_path</blue>'\n"
            "  - the <yel>post-condition</yel>\n"
            "      `<b>false</b>'\n"
            "    was <red>violated</red>.");
}

TEST_F(Styles, EveryCaseIsStyledAndPlainOutputHasNoEscapes) {
  const Exn::value nf = Exn::value::of(Exn::Not_found{});
  const error all[] = {
      Axiom_violated{},
      Axiom_raised{nf},
      Invariant_violated{"x", term_kind::Precondition},
      Condition_violated{"x", term_kind::Precondition},
      Condition_raised{"x", term_kind::Precondition, nf},
      Undeclared_exception{{"Failure"}, nf},
      Checks_undetected{"x"},
      Checks_unjustified{{"x"}},
  };
  // Each error gets a report of its own, so a kind that lacks colour can't hide behind another
  // one.
  for (const error& e : all) {
    error_report one = Errors::create(vetra_test::line_44(), "f");
    Errors::register_(one, e);
    const std::string plain = Format::sprintf("%a", pp_error_report, one);
    const std::string coloured = styled_text(ansi, pp_error_report, one);
    EXPECT_FALSE(vetra_test::has_escape(plain)) << plain;
    // Past the two header lines, each case has its own red words.
    const std::string entry = coloured.substr(coloured.find("\n  - "));
    EXPECT_NE(entry.find("\x1b[31m"), std::string::npos) << "no red piece in " << plain;
  }
}

}  // namespace
