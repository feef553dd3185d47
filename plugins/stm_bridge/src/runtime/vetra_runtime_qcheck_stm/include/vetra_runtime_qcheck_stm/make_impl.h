// Definitions of the members of `Vetra_runtime_qcheck_stm::Make`.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/sequential.h"
#include "format/formatter.h"
#include "values/function_ref.h"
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

/// A postcondition checker over the commands and states of a specification's
/// table (`Make<S>::check_post_fn` with its arguments erased), referred to.
using check_post_ref = Values::function_ref<std::optional<report>(
    const void* cmd, const void* state, const STM::res& r)>;
/// A typed postcondition checker `fn`, owned and deleted by `drop`, called
/// through `call(fn, cmd, state, r)`: its instance adds no callable type.
struct held_check_post {
  const void* fn;
  void (*drop)(const void* fn) noexcept;
  std::optional<report> (*call)(const void* fn, const void* cmd, const void* state,
                                const STM::res& r);
};

/// `Make<S>::agree_prop`, `Make<S>::agree_test` and `Make<S>::check_disagree`
/// over the table of `S`: the engine's agreement and lock-step run with
/// `check_post` as the judge and the violation message as the report,
/// compiled once here. `agree_test` moves from its arguments: taken by
/// reference, so that each caller's instance moves nothing itself.
bool agree_prop(STM::spec_table_ref spec, const std::function<void()>& check_init,
                check_post_ref check_post, const STM::erased_cmds& cmds);
QCheck::Test::t agree_test(STM::spec_table_ref spec, std::int64_t count, std::string&& name,
                           std::function<void()>&& check_init, held_check_post check_post);
/// Where `check_disagree` puts what it found: `take(out, calls, r)` with the
/// executed calls, read in place, and the report.
struct found_sink {
  void* out;
  void (*take)(void* out, const STM::calls_view& calls, report&& r);
};
/// Runs the commands `cmds` reads (aliased) as `run_lock_step` does, with
/// `check_post` as the judge; the first report goes to `found`. Whether a
/// report was found.
bool check_disagree(STM::spec_table_ref spec, check_post_ref check_post, const void* state,
                    void* sut, const STM::cmds_view& cmds, found_sink found);

/// `check_post` of `S` over erased arguments, referred to.
template <STM::Spec S>
struct post_ref {
  const typename Make<S>::check_post_fn& check_post;
  std::optional<report> operator()(const void* c, const void* s, const STM::res& r) const {
    return check_post(*static_cast<const typename S::cmd*>(c),
                      *static_cast<const typename S::state*>(s), r);
  }
};
/// `Make<S>::check_post_fn` held for `held_check_post`.
template <STM::Spec S>
std::optional<report> call_post(const void* fn, const void* c, const void* s, const STM::res& r) {
  return post_ref<S>{*static_cast<const typename Make<S>::check_post_fn*>(fn)}(c, s, r);
}
template <STM::Spec S>
void drop_post(const void* fn) noexcept {
  delete static_cast<const typename Make<S>::check_post_fn*>(fn);
}

/// The calls `calls` reads shown, each command (by the table's `show_cmd`)
/// before its result.
shown_calls show_calls(STM::spec_table_ref spec, const STM::calls_view& calls);
/// The calls of `t` shown, each command before its result.
template <STM::Spec S>
shown_calls show_calls(const std::vector<std::pair<typename S::cmd, STM::res>>& t) {
  return show_calls(STM::spec_table_of<S>(), STM::view_of_calls<S>(t));
}

/// The optional pair of a typed trace and a report that a `found_sink`
/// fills.
template <STM::Spec S>
void take_found(void* out, const STM::calls_view& calls, report&& r) {
  static_cast<std::optional<std::pair<typename Make<S>::trace, report>>*>(out)->emplace(
      STM::typed_calls<S>(calls), std::move(r));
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
  std::optional<std::pair<trace, report>> found;
  detail::check_disagree(STM::spec_table_of<S>(), detail::post_ref<S>{check_post}, &s, &sut,
                         STM::view_of_cmds<S>(cmds), {&found, &detail::take_found<S>});
  return found;
}

template <STM::Spec S>
bool Make<S>::agree_prop(const check_init_fn& check_init, const check_post_fn& check_post,
                         const cmd_list& cmds) {
  return detail::agree_prop(STM::spec_table_of<S>(), check_init, detail::post_ref<S>{check_post},
                            STM::alias_cmds<S>(cmds));
}

template <STM::Spec S>
QCheck::Test::t Make<S>::agree_test(std::int64_t count, std::string name, check_init_fn check_init,
                                    check_post_fn check_post) {
  static_assert(STM::max_cmds<S> >= 0, "STM::max_cmds must not be negative");
  // Over the engine's own lists: nothing is converted per case.
  return detail::agree_test(
      STM::spec_table_of<S>(), count, std::move(name), std::move(check_init),
      {new check_post_fn(std::move(check_post)), &detail::drop_post<S>, &detail::call_post<S>});
}

}  // namespace Vetra_runtime_qcheck_stm
