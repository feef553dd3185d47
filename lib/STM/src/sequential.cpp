// The sequential and the agreement tests over the table of a specification,
// and the failure message of the sequential test.
#include "STM/sequential.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "STM/examples.h"
#include "STM/expect.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "qcheck/failure.h"
#include "regression_source.h"
#include "run_context.h"
#include "thorough_shrink.h"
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

/// What the sequential test does around the lock-step run: `on_fresh` sees
/// the fresh system before the first call, and its finding (non-null) stops
/// the run there with no call executed.
using fresh_ref = Values::function_ref<std::shared_ptr<const void>(void* sut)>;

/// Runs `cmds` from `init` on a fresh system judged by `judge`, and cleans
/// the system up exactly once, whatever the run did. An exception from
/// `init_sut` propagates: there is nothing to clean up then.
fresh_run run_on_fresh_system(const erased_spec& spec, judge_ref judge, const state_box& init,
                              const erased_list& cmds, const fresh_ref* on_fresh = nullptr) {
  Internal::forget_failing_call();
  const validity_note::kept_states kept = validity_note::take_states(spec, cmds);
  sut_box sut(spec);
  fresh_run out;
  try {
    if (on_fresh != nullptr) {
      if (std::shared_ptr<const void> found = (*on_fresh)(sut.get())) {
        out.stopped = judged_run{{}, std::move(found)};
      }
    }
    if (!out.stopped)
      out.stopped = lock_step(spec, judge, init.get(), sut.get(), cmds, kept ? &kept : nullptr);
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

/// What a failing call leaves for the message: the model state before it
/// (after it, for a broken invariant), and what the postcondition's checks
/// expected ("STM/expect.h").
struct postcond_failed {
  std::optional<std::string> state_before;
  std::optional<std::string> expected;
  bool invariant_broken = false;
};

/// The postcondition of `c`, with the expectation notes of this thread
/// cleared before it and taken after it (also when it throws), so that only
/// the notes of a failing call reach its message.
bool postcond_noted(const erased_spec& spec, const void* c, const void* before, const res& r,
                    std::optional<std::string>& expected) {
  detail::clear_expectations();
  struct clear_at_exit {
    ~clear_at_exit() { detail::clear_expectations(); }
  } guard;
  if (spec.postcond(c, before, r)) return true;
  expected = detail::take_expectations();
  return false;
}

/// The finding of an invariant broken in `state`.
std::shared_ptr<const void> invariant_broken(const erased_spec& spec, const void* state) {
  auto failed = std::make_shared<postcond_failed>();
  failed->invariant_broken = true;
  if (spec.show_state != nullptr) failed->state_before = spec.show_state(state);
  return failed;
}

bool sequential_prop(const erased_spec& spec, const state_box& init, const erased_list& cmds) {
  QCheck2::assume(valid_from_initial(spec, init, cmds));
  void* sut = nullptr;
  const auto judge = [&spec, &sut](const void* c, const void* before,
                                   const res& r) -> std::shared_ptr<const void> {
    std::optional<std::string> expected;
    if (postcond_noted(spec, c, before, r, expected)) {
      if (spec.invariant == nullptr) return nullptr;
      // The engine steps the model only after the judge: the state after
      // the call is stepped here on a copy.
      state_box after = state_box::copy_of(spec, before);
      spec.step(c, after.get());
      if (spec.invariant(after.get(), sut)) return nullptr;
      return invariant_broken(spec, after.get());
    }
    auto failed = std::make_shared<postcond_failed>();
    if (spec.show_state != nullptr) failed->state_before = spec.show_state(before);
    failed->expected = std::move(expected);
    return failed;
  };
  const auto on_fresh = [&spec, &init, &sut](void* fresh) -> std::shared_ptr<const void> {
    sut = fresh;
    if (spec.invariant == nullptr || spec.invariant(init.get(), fresh)) return nullptr;
    return invariant_broken(spec, init.get());
  };
  const fresh_ref fresh = on_fresh;
  if (spec.init_run != nullptr) spec.init_run();
  fresh_run run = run_on_fresh_system(spec, judge, init, cmds, &fresh);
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
  if (failed.expected) calls.back().second += ", expected " + *failed.expected;
  std::string message = failed.invariant_broken
                            ? invariant_failure_message(calls, cmds.size(), failed.state_before)
                            : failure_message(calls, cmds.size(), failed.state_before);
  // The failure stays the verdict: a cleanup that throws after it must not
  // turn the case into an error, which shrinks towards the empty list.
  if (run.cleanup_error) {
    message +=
        "\ncleanup then raised " + Exn::to_string(Exn::value::from_ptr(run.cleanup_error)) + "\n";
  }
  QCheck2::Test::fail_reportf(std::move(message));
}

std::optional<judged_run> agreement_run(const erased_spec& spec, const state_box& init,
                                        erased_agreement a, const erased_list& cmds) {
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
  check_examples(spec, opts.examples, "sequential_test");
  QCheck::arbitrary<erased_list> sequences = test_sequences(spec, opts);
  if (spec.cpp_cmd != nullptr) {
    QCheck::edit_extras(sequences).regression_test = [t](const erased_list& l,
                                                         const std::string& test_name) {
      return regression_test_source(*t, l, test_name);
    };
  }
  return with_run_context(QCheck::Test::make(
      count, std::move(name), std::move(sequences),
      [t, init = state_box::initial(spec)](const erased_list& l) {
        return sequential_prop(*t, init, l);
      },
      opts.examples.lists()));
}

}  // namespace detail

std::string spec_table_ref::show_cmd(const erased_cmd& c) const {
  return table_->show_cmd(c.get());
}

std::optional<judged_run> run_agreement(spec_table_ref spec, erased_agreement a,
                                        const erased_cmds& cmds) {
  return detail::agreement_run(*spec.table_, detail::state_box::initial(*spec.table_), a, cmds);
}

QCheck::Test::t erased_agreement_test(
    spec_table_ref spec, std::int64_t count, std::string name,
    std::function<bool(Values::function_ref<std::optional<judged_run>(erased_agreement)>)> run,
    std::optional<QCheck::Gen::gen<std::int64_t>> length) {
  const detail::erased_spec* t = spec.table_;
  return QCheck::Test::make(
      count, std::move(name), detail::initial_sequences(*t, std::move(length)),
      [t, run = std::move(run), init = detail::state_box::initial(*t)](const erased_cmds& l) {
        return run([&](erased_agreement a) { return detail::agreement_run(*t, init, a, l); });
      });
}

std::optional<judged_run> run_lock_step(spec_table_ref spec, erased_judge judge, const void* state,
                                        void* sut, const erased_cmds& cmds) {
  return detail::lock_step(*spec.table_, judge, state, sut, cmds);
}

namespace {

/// The listing of `calls` under `headline`, the call `calls.size()` marked,
/// then the model state as `state_line` introduces it and the calls not run.
std::string call_listing(std::string out,
                         const std::vector<std::pair<std::string, std::string>>& calls,
                         std::size_t total, const std::string& state_line,
                         const std::optional<std::string>& state) {
  const std::size_t failing = calls.size();
  const std::string at = std::to_string(failing);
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
  if (state) out += "\n" + state_line + ": " + *state + "\n";
  if (failing < total) {
    if (!state) out += "\n";
    if (failing + 1 == total) {
      out += "call " + std::to_string(total) + " was not run\n";
    } else {
      out += "calls " + std::to_string(failing + 1) + " to " + std::to_string(total) +
             " were not run\n";
    }
  }
  return out;
}

}  // namespace

std::string failure_message(const std::vector<std::pair<std::string, std::string>>& calls,
                            std::size_t total, const std::optional<std::string>& state_before) {
  const std::string at = std::to_string(calls.size());
  return call_listing(
      "postcondition failed at call " + at + " of " + std::to_string(total) + "\n\n", calls, total,
      "model state before call " + at, state_before);
}

std::string invariant_failure_message(const std::vector<std::pair<std::string, std::string>>& calls,
                                      std::size_t total,
                                      const std::optional<std::string>& state_after) {
  if (calls.empty()) {
    return call_listing("invariant broken on the fresh system, before any call\n", calls, total,
                        "initial model state", state_after);
  }
  const std::string at = std::to_string(calls.size());
  return call_listing("invariant broken after call " + at + " of " + std::to_string(total) + "\n\n",
                      calls, total, "model state after call " + at, state_after);
}

}  // namespace STM
