// The printers of violation reports, built once.
#include <string>
#include <variant>
#include <vector>

#include "format/fmt.h"
#include "format/printf.h"
#include "internal.h"
#include "vetra_runtime/detail/styles.h"
#include "vetra_runtime/errors.h"

namespace Vetra_runtime {
namespace detail {
namespace {

using Format::style;
using strings = std::vector<std::string>;

/// "`%a'": the value between a grave accent and an apostrophe, which carry
/// no style.
template <class T>
Fmt::t<T> quoted(Fmt::t<T> p) {
  // The closure owns its copy of p, so the result does not depend on the lifetime of the argument.
  return [p = std::move(p)](Format::formatter& out, const T& x) {
    Format::fprintf(out, "`%a'", p, x);
  };
}

/// "- @[%a@]": an entry of a report.
template <class T>
Fmt::t<T> pp_bullet(Fmt::t<T> p) {
  return [p = std::move(p)](Format::formatter& out, const T& x) {
    // The box opens after the dash, so forced line breaks inside an entry return to the column of
    // its text, not to that of the dash.
    Format::fprintf(out, "- @[%a@]", p, x);
  };
}

// Prints a clause kind in yellow as the phrase that text returns for it. The string_view is copied
// into a std::string because that is the type the inner printer takes.
Fmt::t<term_kind> kind_text(std::string_view (*text)(term_kind)) {
  return Fmt::styled(style::yellow, Fmt::using_<term_kind, std::string>(
                                        [text](const term_kind& k) { return std::string(text(k)); },
                                        Fmt::string()));
}

}  // namespace

// The printers that make up a report, composed from smaller ones. Members are initialised in
// declaration order and several are built from earlier ones (pp_terms from pp_term, pp_exn from
// pp_quoted_exn, pp_errors from pp_error), so a printer must stay below those it uses.
struct report_printers {
  report_printers() = default;
  // Copying is deleted because pp_error captures this: the printer in a copy would still point at
  // the original table.
  report_printers(const report_printers&) = delete;
  report_printers& operator=(const report_printers&) = delete;

  Fmt::t<std::string> red = Fmt::styled(style::red, Fmt::string());
  Fmt::t<std::string> yellow = Fmt::styled(style::yellow, Fmt::string());
  Fmt::t<std::string> runtime_error = styled_list({style::bold, style::red}, Fmt::string());

  Fmt::t<std::string> pp_term = quoted(Fmt::styled(style::bold, Fmt::string()));
  // The forced break between terms puts each on its own line, whereas pp_allowed_exn joins its
  // names with Fmt::comma.
  Fmt::t<strings> pp_terms = Fmt::list(pp_term, Fmt::any("@\n"));
  Fmt::t<term_kind> pp_term_kind = kind_text(display_name);
  // Differs from pp_term_kind only in the phrase: for Postcondition this prints "the post-state",
  // the other "post-condition".
  Fmt::t<term_kind> pp_position = kind_text(state_phrase);
  Fmt::t<std::string> pp_fun_name = quoted(Fmt::styled(style::blue, Fmt::string()));
  Fmt::t<std::string> pp_quoted_exn = quoted(Fmt::styled(style::bold, Fmt::string()));
  Fmt::t<Exn::value> pp_exn = Fmt::using_<Exn::value, std::string>(Exn::to_string, pp_quoted_exn);
  Fmt::t<strings> pp_allowed_exn = Fmt::list(pp_quoted_exn, Fmt::comma());

  // The visit selects the print overload for the alternative held, so a new case added to error
  // needs an overload below.
  Fmt::t<error> pp_error = [this](Format::formatter& out, const error& e) {
    std::visit([&](const auto& c) { print(out, c); }, e);
  };
  Fmt::t<Plist::plist<error>> pp_errors = Fmt::plist(pp_bullet(pp_error), Fmt::any("@\n"));

 private:
  void print(Format::formatter& out, const Axiom_violated&) const {
    // Each %a consumes two arguments, a printer and then its value, so the pairs must keep the
    // order of the directives in the format.
    Format::fprintf(out, "the axiom was %a.", red, std::string("violated"));
  }
  void print(Format::formatter& out, const Axiom_raised& c) const {
    Format::fprintf(out, "the evaluation of the axiom %a:@\n  @[%a@]", red,
                    std::string("raised an exception"), pp_exn, c.exn);
  }
  void print(Format::formatter& out, const Invariant_violated& c) const {
    // Four pairs: the word invariant, the term, the verdict and the state. With position
    // Precondition the text ends in "was violated in the pre-state."
    Format::fprintf(out, "the %a@\n  @[%a@]@\nwas %a in %a.", yellow, std::string("invariant"),
                    pp_term, c.term, red, std::string("violated"), pp_position, c.position);
  }
  void print(Format::formatter& out, const Condition_violated& c) const {
    Format::fprintf(out, "the %a@\n  @[%a@]@\nwas %a.", pp_term_kind, c.term_kind, pp_term, c.term,
                    red, std::string("violated"));
  }
  void print(Format::formatter& out, const Condition_raised& c) const {
    // The exception comes last, in its own box indented by two columns, after the clause kind and
    // the term that was being evaluated.
    Format::fprintf(out, "the evaluation of the %a@\n  @[%a@]@\n%a:@\n  @[%a@]", pp_term_kind,
                    c.term_kind, pp_term, c.term, red, std::string("raised an exception"), pp_exn,
                    c.exn);
  }
  void print(Format::formatter& out, const Undeclared_exception& c) const {
    Format::fprintf(out,
                    "it raised an %a:@\n  @[%a@]@\nonly the following exceptions were declared:@\n"
                    "  @[%a@]",
                    red, std::string("unexpected exception"), pp_exn, c.exn, pp_allowed_exn,
                    c.allowed_exn);
  }
  void print(Format::formatter& out, const Checks_undetected& c) const {
    // Invalid_argument is passed as fixed text because Checks_undetected stores only the term.
    Format::fprintf(out, "a %a in@\n  @[%a@]@\nwas not detected.@\nFunction should have raised %a.",
                    red, std::string("`checks' precondition violation"), pp_term, c.term,
                    pp_quoted_exn, std::string("Invalid_argument"));
  }
  void print(Format::formatter& out, const Checks_unjustified& c) const {
    // The two plain newlines are copied as they are: the lines after them
    // start in column 0 whatever the surrounding indentation.
    Format::fprintf(out,
                    "it %a@\n   @[%a@]\nbut none of the declared `checks' preconditions@\n"
                    "  @[%a@]\nwere violated.",
                    red, std::string("raised exception"), pp_quoted_exn,
                    std::string("Invalid_argument"), pp_terms, c.terms);
  }
};

// initialise makes the first call, which builds the table; later calls return the same object.
const report_printers& report_printers_table() {
  static const report_printers table;
  return table;
}

}  // namespace detail

void pp_error_report(Format::formatter& out, const error_report& report) {
  const detail::report_printers& p = detail::report_printers_table();
  // The location takes the first line, the heading with the function name the next, and the
  // entries follow in a box indented by two. No final line break is written here; Errors::report
  // adds it with "@.".
  Format::fprintf(out, "%a@\n%a in function %a@\n  @[%a@]", pp_loc, report.loc, p.runtime_error,
                  std::string("Runtime error"), p.pp_fun_name, report.fun_name, p.pp_errors,
                  report.errors);
}

}  // namespace Vetra_runtime
