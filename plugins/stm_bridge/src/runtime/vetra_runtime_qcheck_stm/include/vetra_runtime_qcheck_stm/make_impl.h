// Definitions of the members of `Vetra_runtime_qcheck_stm::Make`.
#pragma once

#include "STM/sequential.h"
#include "exn/exn.h"
#include "format/fmt.h"
#include "format/printf.h"
#include "qcheck/failure.h"
#include "vetra_runtime/location.h"
#include "vetra_runtime_qcheck_stm/dummy.h"
#include "vetra_runtime_qcheck_stm/make.h"

namespace Vetra_runtime_qcheck_stm {
namespace detail {

/// The closing assertion of a reproduction program.
void pp_expected(Format::formatter& out, const expected_result& e);
/// One violated clause: its location, then its text indented by two.
void pp_aux(Format::formatter& out, const term& t);

}  // namespace detail

template <STM::Spec S>
void Make<S>::pp_trace(Format::formatter& out,
                       const std::tuple<const trace&, const std::string&, const std::string&,
                                        const expected_result&>& args) {
  const trace& calls = std::get<0>(args);
  const std::string& module_name = std::get<1>(args);
  const std::string& init_sut_text = std::get<2>(args);
  const expected_result& expected = std::get<3>(args);
  // The calls before the last are bound to "_", the last one to "r", which
  // alone carries the assertion; every call's actual result is a comment.
  auto aux = [&](Format::formatter& f, const trace& entries) {
    Exn::check(!entries.empty());
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      Format::fprintf(f, "let _ = %s@\n(* returned %s *)@\n", S::show_cmd(entries[i].first),
                      show_res(entries[i].second));
    }
    const auto& [last_cmd, last_res] = entries.back();
    Format::fprintf(f, "let r = %s@\n%a(* returned %s *)@\n", S::show_cmd(last_cmd),
                    detail::pp_expected, expected, show_res(last_res));
  };
  Format::fprintf(
      out, "@[open %s@\nlet protect f = try Ok (f ()) with e -> Error e@\nlet sut = %s@\n%a@]",
      module_name, init_sut_text, aux, calls);
}

template <STM::Spec S>
void Make<S>::pp_terms(Format::formatter& out, const std::vector<term>& terms) {
  static const Fmt::t<std::vector<term>> list =
      Fmt::list<term>(detail::pp_aux, Fmt::any<Fmt::unit>("@\n"));
  Format::fprintf(out, "%a", list, terms);
}

template <STM::Spec S>
void Make<S>::message(const trace& t, const report& r) {
  // Formatted at once, so that an exception raised by a command's or a
  // result's printer leaves `message` itself (the test then errors with it).
  std::string text;
  {
    Format::formatter out = Format::formatter::into(text);
    Format::fprintf(
        out,
        "Quorel specification violation in function %s\n@;  @[%a@]@\n"
        "when executing the following sequence of operations:@\n@;  @[%a@]@.",
        r.function_name, pp_terms, r.terms, pp_trace,
        std::tuple<const trace&, const std::string&, const std::string&, const expected_result&>(
            t, r.module_name, r.init_sut_text, r.expected));
  }
  QCheck2::Test::fail_reportf(std::move(text));
}

template <STM::Spec S>
std::optional<std::pair<typename Make<S>::trace, report>> Make<S>::check_disagree(
    const check_post_fn& check_post, const state& s, sut& sut, const cmd_list& cmds) {
  return Internal::lock_step(check_post, s, sut, cmds);
}

template <STM::Spec S>
bool Make<S>::agree_prop(const check_init_fn& check_init, const check_post_fn& check_post,
                         const cmd_list& cmds) {
  return STM::agreement_prop<S, report>({check_init, check_post, &message}, cmds);
}

template <STM::Spec S>
QCheck::Test::t Make<S>::agree_test(std::int64_t count, std::string name, check_init_fn check_init,
                                    check_post_fn check_post) {
  // Over the engine's own lists: nothing is converted per case.
  return STM::agreement_test<S, report>(count, std::move(name),
                                        {std::move(check_init), std::move(check_post), &message});
}

}  // namespace Vetra_runtime_qcheck_stm
