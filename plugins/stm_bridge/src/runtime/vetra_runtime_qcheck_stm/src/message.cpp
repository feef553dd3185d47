#include <string>
#include <utility>

#include "format/formatter.h"
#include "format/printf.h"
#include "qcheck/failure.h"
#include "vetra_runtime_qcheck_stm/make_impl.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Vetra_runtime_qcheck_stm::detail {

void message(const shown_calls& calls, const report& r) {
  std::string text;
  {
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
