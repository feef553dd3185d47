/*
 * Turns the executed calls and the report of a broken one into the text of a test failure. The
 * commands and results become plain strings first, so the layout step needs no knowledge of their
 * types. The clauses and the replay program then go into one string, which is raised as the
 * failure.
 */
#include <cstddef>
#include <string>
#include <utility>

#include "format/formatter.h"
#include "format/printf.h"
#include "qcheck/failure.h"
#include "vetra_runtime_qcheck_stm/make_impl.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Vetra_runtime_qcheck_stm::detail {

shown_calls show_calls(STM::spec_table_ref spec, const STM::calls_view& calls) {
  shown_calls out;
  out.reserve(calls.cmds.size);
  for (std::size_t k = 0; k < calls.cmds.size; ++k) {
    // Shown in a statement of its own because the evaluation order of two arguments is
    // unspecified.
    std::string c_text = spec.show_cmd(calls.cmds[k]);
    out.emplace_back(std::move(c_text), show_res(calls.result(k)));
  }
  return out;
}

void message(const shown_calls& calls, const report& r) {
  std::string text;
  {
    // The inner scope destroys the formatter before `text`, which it writes into, is moved from.
    Format::formatter out = Format::formatter::into(text);
    auto trace = [&r](Format::formatter& f, const shown_calls& c) {
      pp_trace(f, c, r.module_name, r.init_sut_text, r.expected);
    };
    Format::fprintf(out,
                    "Quorel specification violation in function %s\n@;  @[%a@]@\n"
                    "when executing the following sequence of operations:@\n@;  @[%a@]@.",
                    r.function_name, pp_terms, r.terms, trace, calls);
  }
  QCheck2::Test::fail_reportf(std::move(text));
}

}  // namespace Vetra_runtime_qcheck_stm::detail
