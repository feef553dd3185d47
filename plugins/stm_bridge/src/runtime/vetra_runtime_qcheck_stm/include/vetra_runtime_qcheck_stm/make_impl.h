// Definitions of the members of `Vetra_runtime_qcheck_stm::Make`.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/sequential.h"
#include "format/formatter.h"
#include "vetra_runtime_qcheck_stm/dummy.h"
#include "vetra_runtime_qcheck_stm/make.h"

namespace Vetra_runtime_qcheck_stm {
namespace detail {

/// The calls of a trace as the reproduction program shows them: the text of
/// each command and of its result, in order.
using shown_calls = std::vector<std::pair<std::string, std::string>>;

/// `Make<S>::pp_trace` over the shown calls.
void pp_trace(Format::formatter& out, const shown_calls& calls, const std::string& module_name,
              const std::string& init_sut_text, const expected_result& expected);
/// `Make<S>::pp_terms`.
void pp_terms(Format::formatter& out, const std::vector<term>& terms);
/// `Make<S>::message` over the shown calls.
[[noreturn]] void message(const shown_calls& calls, const report& r);

/// The calls of `t` shown, each command before its result.
template <STM::Spec S>
shown_calls show_calls(const std::vector<std::pair<typename S::cmd, STM::res>>& t) {
  shown_calls out;
  out.reserve(t.size());
  for (const auto& [c, r] : t) {
    std::string c_text = S::show_cmd(c);
    out.emplace_back(std::move(c_text), show_res(r));
  }
  return out;
}

}  // namespace detail

template <STM::Spec S>
void Make<S>::pp_trace(Format::formatter& out,
                       const std::tuple<const trace&, const std::string&, const std::string&,
                                        const expected_result&>& args) {
  detail::pp_trace(out, detail::show_calls<S>(std::get<0>(args)), std::get<1>(args),
                   std::get<2>(args), std::get<3>(args));
}

template <STM::Spec S>
void Make<S>::pp_terms(Format::formatter& out, const std::vector<term>& terms) {
  detail::pp_terms(out, terms);
}

template <STM::Spec S>
void Make<S>::message(const trace& t, const report& r) {
  // Shown at once, so that an exception raised by a command's or a result's
  // printer leaves `message` itself (the test then errors with it).
  detail::message(detail::show_calls<S>(t), r);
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
