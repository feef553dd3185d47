/*
 * Builds, compares and merges the descriptions of failed calls. Constructors take their arguments
 * by value and move them into place, or make strings from literals. Comparison and merging work on
 * finished reports, and values are compared through their printed text. The witness for
 * undescribed results is defined here too, with a printer that ignores its argument.
 */
#include "vetra_runtime_qcheck_stm/report.h"

#include "exn/exn.h"
#include "vetra_runtime_qcheck_stm/dummy.h"

namespace Vetra_runtime_qcheck_stm {

expected_result expected_result::exception(std::string name) {
  return {Exception{std::move(name)}};
}
expected_result expected_result::exception(const char* name) {
  return {Exception{std::string(name)}};
}
expected_result expected_result::value(STM::res v) {
  return {Value{std::move(v)}};
}

expected_result::expected_result() = default;
expected_result::expected_result(std::variant<Exception, Value> e) : expected(std::move(e)) {}
expected_result::expected_result(const expected_result&) = default;
expected_result::expected_result(expected_result&&) noexcept = default;
expected_result& expected_result::operator=(const expected_result&) = default;
expected_result& expected_result::operator=(expected_result&&) noexcept = default;
expected_result::~expected_result() = default;

report::report() = default;
// The parameters are named apart from the members they initialise.
report::report(std::string module, std::string init_sut, expected_result expect,
               std::string function, std::vector<term> clauses)
    : module_name(std::move(module)),
      init_sut_text(std::move(init_sut)),
      expected(std::move(expect)),
      function_name(std::move(function)),
      terms(std::move(clauses)) {}
// Elements of an initializer list are const, so the clauses are copied into the vector while the
// other arguments are moved on.
report::report(std::string module, std::string init_sut, expected_result expect,
               std::string function, std::initializer_list<term> clauses)
    : report(std::move(module), std::move(init_sut), std::move(expect), std::move(function),
             std::vector<term>(clauses)) {}
// The three pointers and each clause text must be non-null and zero-terminated, since strings are
// built from them.
report::report(const char* module, const char* init_sut, expected_result expect,
               const char* function, std::initializer_list<literal_term> clauses)
    : module_name(module),
      init_sut_text(init_sut),
      expected(std::move(expect)),
      function_name(function) {
  terms.reserve(clauses.size());
  for (const literal_term& t : clauses) terms.emplace_back(t.text, t.loc);
}
report::report(const report&) = default;
report::report(report&&) noexcept = default;
report& report::operator=(const report&) = default;
report& report::operator=(report&&) noexcept = default;
report::~report() = default;

bool operator==(const expected_result& a, const expected_result& b) {
  // Once the cases are known to match, the `std::get` calls on `b` below cannot throw.
  if (a.expected.index() != b.expected.index()) return false;
  if (const auto* e = std::get_if<expected_result::Exception>(&a.expected))
    return e->name == std::get<expected_result::Exception>(b.expected).name;
  const STM::res& x = std::get<expected_result::Value>(a.expected).value;
  const STM::res& y = std::get<expected_result::Value>(b.expected).value;
  // The witnesses are compared first, so values of different types are unequal even when they
  // print alike, and nothing is shown for them. Two values made with `dummy` both print "unknown
  // value" and so count as equal.
  return x.type() == y.type() && show_res(x) == show_res(y);
}

std::optional<report> append(std::optional<report> a, std::optional<report> b) {
  // When both are absent this returns the empty `b`, so the merge of nothing is nothing.
  if (!a) return b;
  if (!b) return a;
  Exn::check(a->function_name == b->function_name);
  report merged = *std::move(a);
  // The clauses of `b` follow those of `a`, and duplicates stay: two and one give three. The
  // module name, system text and expected result of `b` are dropped, even where they differ from
  // those of `a`.
  merged.terms.insert(merged.terms.end(), b->terms.begin(), b->terms.end());
  return merged;
}

const STM::rtype_show<Values::unit> dummy(Dummy,
                                          [](const Values::unit&) { return "unknown value"; });

}  // namespace Vetra_runtime_qcheck_stm
