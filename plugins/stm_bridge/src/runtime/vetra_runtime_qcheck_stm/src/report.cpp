/*
 * Compares and merges the reports of failed calls, and defines the witness that shows one fixed
 * text for any value.
 */
#include "vetra_runtime_qcheck_stm/report.h"

#include "exn/exn.h"
#include "vetra_runtime_qcheck_stm/dummy.h"

namespace Vetra_runtime_qcheck_stm {

bool operator==(const expected_result& a, const expected_result& b) {
  // Past this test both variants hold the same case, so std::get on b cannot throw.
  if (a.expected.index() != b.expected.index()) return false;
  if (const auto* e = std::get_if<expected_result::Exception>(&a.expected))
    return e->name == std::get<expected_result::Exception>(b.expected).name;
  const STM::res& x = std::get<expected_result::Value>(a.expected).value;
  const STM::res& y = std::get<expected_result::Value>(b.expected).value;
  return x.type() == y.type() && show_res(x) == show_res(y);
}

std::optional<report> append(std::optional<report> a, std::optional<report> b) {
  if (!a) return b;
  if (!b) return a;
  Exn::check(a->function_name == b->function_name);
  report merged = *std::move(a);
  // The terms of a come first and duplicates stay: {t1} and {t2, t1} give {t1, t2, t1}.
  merged.terms.insert(merged.terms.end(), b->terms.begin(), b->terms.end());
  return merged;
}

const STM::rtype_show<Values::unit> dummy(Dummy,
                                          [](const Values::unit&) { return "unknown value"; });

}  // namespace Vetra_runtime_qcheck_stm
