/*
 * Lays out the variable parts of a violation message: the violated clauses, and a program that
 * replays the calls. The program opens with a fixed preamble, then binds each call in order, and
 * the last one also gets an assertion. Calls arrive as text, while an expected value is shown only
 * here.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "exn/exn.h"
#include "format/fmt.h"
#include "format/printf.h"
#include "vetra_runtime/location.h"
#include "vetra_runtime_qcheck_stm/dummy.h"
#include "vetra_runtime_qcheck_stm/make.h"
#include "vetra_runtime_qcheck_stm/make_impl.h"

namespace Vetra_runtime_qcheck_stm::detail {

void pp_expected(Format::formatter& out, const expected_result& e) {
  if (const auto* v = std::get_if<expected_result::Value>(&e.expected)) {
    // A `Dummy` value prints nothing, so the last call is followed directly by its result comment.
    if (!is_dummy(v->value)) Format::fprintf(out, "assert (r = %s)@\n", show_res(v->value));
    return;
  }
  const auto& ex = std::get<expected_result::Exception>(e.expected);
  Format::fprintf(out, "assert (@[match r with@\n  @[| Error (%s _) -> true@\n| _ -> false@]@])@\n",
                  ex.name);
}

void pp_aux(Format::formatter& out, const term& t) {
  Format::fprintf(out, "@[%a@\n  @[%s@]@]@\n", Vetra_runtime::pp_loc, t.second, t.first);
}

void pp_trace(Format::formatter& out, const shown_calls& calls, const std::string& module_name,
              const std::string& init_sut_text, const expected_result& expected) {
  // The calls before the last are bound to "_", the last one to "r", which
  // alone carries the assertion; every call's actual result is a comment.
  auto aux = [&](Format::formatter& f, const shown_calls& entries) {
    // Without a call there is nothing to bind to `r`, and `back()` below would be undefined.
    Exn::check(!entries.empty());
    // Written as `i + 1` so that the unsigned size is never decremented. With three calls, indexes
    // 0 and 1 go to `_` and index 2 to `r`.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      Format::fprintf(f, "let _ = %s@\n(* returned %s *)@\n", entries[i].first, entries[i].second);
    }
    const auto& [last_cmd, last_res] = entries.back();
    Format::fprintf(f, "let r = %s@\n%a(* returned %s *)@\n", last_cmd, pp_expected, expected,
                    last_res);
  };
  Format::fprintf(
      out, "@[open %s@\nlet protect f = try Ok (f ()) with e -> Error e@\nlet sut = %s@\n%a@]",
      module_name, init_sut_text, aux, calls);
}

void pp_terms(Format::formatter& out, const std::vector<term>& terms) {
  // `pp_aux` already ends its line, so this separator leaves a blank line between two clauses.
  static const Fmt::t<std::vector<term>> list = Fmt::list<term>(pp_aux, Fmt::any<Fmt::unit>("@\n"));
  Format::fprintf(out, "%a", list, terms);
}

}  // namespace Vetra_runtime_qcheck_stm::detail
