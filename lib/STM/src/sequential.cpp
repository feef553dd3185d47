// The sequential and the agreement tests over the table of a specification,
// and the failure message of the sequential test.
#include "STM/sequential.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "STM/detail/thorough_shrink.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "qcheck/failure.h"
#include "run_context.h"
#include "validity_note.h"

namespace STM {
namespace detail {
namespace {

/// How a run on a fresh system ended: stopped at a finding or not, and the
/// exceptions of the run and of `cleanup`.
struct fresh_run {
  std::optional<judged_run> stopped;
  std::exception_ptr raised;
  std::exception_ptr cleanup_error;
};

/// Runs `cmds` from `init` on a fresh system judged by `judge`, and cleans
/// the system up exactly once, whatever the run did. An exception from
/// `init_sut` propagates: there is nothing to clean up then.
fresh_run run_on_fresh_system(const erased_spec& spec, judge_ref judge, const state_box& init,
                              const erased_list& cmds) {
  Internal::forget_failing_call();
  sut_box sut(spec);
  fresh_run out;
  try {
    out.stopped = lock_step(spec, judge, init.get(), sut.get(), cmds);
  } catch (...) {
    out.raised = std::current_exception();
  }
  try {
    spec.cleanup(sut.get());
  } catch (...) {
    out.cleanup_error = std::current_exception();
  }
  return out;
}

/// Whether the preconditions of `cmds` hold from `init`: noted when the
/// list was just drawn or offered by the shrinker, walked otherwise.
bool valid_from_initial(const erased_spec& spec, const state_box& init, const erased_list& cmds) {
  if (const std::optional<bool> noted = validity_note::take(spec, cmds)) return *noted;
  return preconds_hold(spec, init.get(), cmds);
}

/// What a failing call leaves for the message: the model state before it.
struct postcond_failed {
  std::optional<std::string> state_before;
};

bool sequential_prop(const erased_spec& spec, const state_box& init, const erased_list& cmds) {
  QCheck2::assume(valid_from_initial(spec, init, cmds));
  const auto judge = [&spec](const void* c, const void* before,
                             const res& r) -> std::shared_ptr<const void> {
    if (spec.postcond(c, before, r)) return nullptr;
    auto failed = std::make_shared<postcond_failed>();
    if (spec.show_state != nullptr) failed->state_before = spec.show_state(before);
    return failed;
  };
  fresh_run run = run_on_fresh_system(spec, judge, init, cmds);
  // The run's own exception comes first; one from cleanup after it is lost.
  if (run.raised) std::rethrow_exception(run.raised);
  if (!run.stopped) {
    if (run.cleanup_error) std::rethrow_exception(run.cleanup_error);
    return true;
  }
  std::vector<std::pair<std::string, std::string>> calls;
  calls.reserve(run.stopped->calls.size());
  for (const auto& [c, r] : run.stopped->calls)
    calls.emplace_back(spec.show_cmd(c.get()), show_res(r));
  const auto& failed = *static_cast<const postcond_failed*>(run.stopped->finding.get());
  std::string message = failure_message(calls, cmds.size(), failed.state_before);
  // The failure stays the verdict: a cleanup that throws after it must not
  // turn the case into an error, which shrinks towards the empty list.
  if (run.cleanup_error) {
    message +=
        "\ncleanup then raised " + Exn::to_string(Exn::value::from_ptr(run.cleanup_error)) + "\n";
  }
  QCheck2::Test::fail_reportf(std::move(message));
}

std::optional<judged_run> agreement_run(const erased_spec& spec, const state_box& init,
                                        agreement_ref a, const erased_list& cmds) {
  a.before();
  QCheck2::assume(valid_from_initial(spec, init, cmds));
  fresh_run run = run_on_fresh_system(spec, a.judge, init, cmds);
  if (run.cleanup_error) std::rethrow_exception(run.cleanup_error);
  if (run.raised) std::rethrow_exception(run.raised);
  return std::move(run.stopped);
}

}  // namespace

bool sequential_prop(const erased_spec& spec, const erased_list& cmds) {
  return sequential_prop(spec, state_box::initial(spec), cmds);
}

QCheck::Test::t sequential_test(const erased_spec& spec, std::int64_t count, std::string name,
                                const sequential_options& opts) {
  const erased_spec* t = &spec;
  return with_run_context(
      QCheck::Test::make(count, std::move(name), test_sequences(spec, opts),
                         [t, init = state_box::initial(spec)](const erased_list& l) {
                           return sequential_prop(*t, init, l);
                         }));
}

std::optional<judged_run> agreement_run(const erased_spec& spec, agreement_ref a,
                                        const erased_list& cmds) {
  return agreement_run(spec, state_box::initial(spec), a, cmds);
}

QCheck::Test::t agreement_test(
    const erased_spec& spec, std::int64_t count, std::string name,
    std::function<bool(Values::function_ref<std::optional<judged_run>(agreement_ref)>)> run,
    std::optional<QCheck::Gen::gen<std::int64_t>> length) {
  const erased_spec* t = &spec;
  return QCheck::Test::make(
      count, std::move(name), initial_sequences(spec, std::move(length)),
      [t, run = std::move(run), init = state_box::initial(spec)](const erased_list& l) {
        return run([&](agreement_ref a) { return agreement_run(*t, init, a, l); });
      });
}

}  // namespace detail

std::string failure_message(const std::vector<std::pair<std::string, std::string>>& calls,
                            std::size_t total, const std::optional<std::string>& state_before) {
  const std::size_t failing = calls.size();
  const std::string at = std::to_string(failing);
  std::string out = "postcondition failed at call " + at + " of " + std::to_string(total) + "\n\n";
  // Results line up when no command text spans several lines.
  std::size_t width = 0;
  bool one_line = true;
  for (const auto& [cmd, result] : calls) {
    width = std::max(width, cmd.size());
    one_line = one_line && cmd.find('\n') == std::string::npos;
  }
  const std::size_t number_width = at.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    out += i + 1 == failing ? "   => " : "      ";
    out += std::string(number_width - n.size(), ' ') + n + "  " + calls[i].first;
    if (one_line) out += std::string(width - calls[i].first.size(), ' ');
    out += "  -> " + calls[i].second + "\n";
  }
  if (state_before) out += "\nmodel state before call " + at + ": " + *state_before + "\n";
  if (failing < total) {
    if (!state_before) out += "\n";
    if (failing + 1 == total) {
      out += "call " + std::to_string(total) + " was not run\n";
    } else {
      out += "calls " + std::to_string(failing + 1) + " to " + std::to_string(total) +
             " were not run\n";
    }
  }
  return out;
}

}  // namespace STM
