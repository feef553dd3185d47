/*
 * Prints the closing assertion of a reproduction program and the violated clauses of a report, as
 * callbacks for the format strings of Make.
 */
#include "format/fmt.h"
#include "format/printf.h"
#include "vetra_runtime/location.h"
#include "vetra_runtime_qcheck_stm/dummy.h"
#include "vetra_runtime_qcheck_stm/make.h"

namespace Vetra_runtime_qcheck_stm::detail {

void pp_expected(Format::formatter& out, const expected_result& e) {
  if (const auto* v = std::get_if<expected_result::Value>(&e.expected)) {
    // A Dummy value prints nothing, so the program then ends without an assertion on r.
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

}  // namespace Vetra_runtime_qcheck_stm::detail
