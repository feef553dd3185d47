// The sequential test over the table of a specification, and its failure
// message.
#include "STM/sequential_test.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "STM/sequence_walks.h"
#include "erased_model.h"
#include "qcheck/failure.h"
#include "run_context.h"

namespace STM {
namespace detail {
namespace {

/// Cleans a system up exactly once: by `release`, or when the guard goes
/// while unwinding.
class cleanup_guard {
 public:
  cleanup_guard(const erased_spec& spec, sut_box& sut) noexcept : spec_(spec), sut_(sut) {}
  cleanup_guard(const cleanup_guard&) = delete;
  cleanup_guard& operator=(const cleanup_guard&) = delete;
  /// Cleans up now; an exception from `cleanup` propagates.
  void release() {
    done_ = true;
    spec_.cleanup(sut_.get());
  }
  ~cleanup_guard() {
    // Unwinding already carries the run's own exception; one from cleanup
    // would end the program, so it is dropped in favour of the first.
    if (done_) return;
    try {
      spec_.cleanup(sut_.get());
    } catch (...) {
    }
  }

 private:
  const erased_spec& spec_;
  sut_box& sut_;
  bool done_ = false;
};

/// The walks' access to an erased specification (see "STM/sequence_walks.h").
struct erased_access : erased_model {
  using sut = sut_box;
  res run(const cmd& c, sut& x) const { return spec->run(c.get(), x.get()); }
};

using cmd_list = std::vector<cmd_ref>;

}  // namespace

bool sequential_prop(const erased_spec& spec, const cmd_list& cmds) {
  const erased_access access{{&spec}};
  const state_box init = state_box::initial(spec);
  QCheck2::assume(Internal::walk::preconds_hold(access, init, cmds));
  Internal::forget_failing_call();
  sut_box sut(spec);
  cleanup_guard guard(spec, sut);
  // What a failing call leaves for the message: the model state before it.
  struct postcond_failed {
    std::optional<std::string> state_before;
  };
  auto outcome = Internal::walk::lock_step(
      access,
      [&spec](const cmd_ref& c, const state_box& before,
              const res& r) -> std::optional<postcond_failed> {
        if (spec.postcond(c.get(), before.get(), r)) return std::nullopt;
        postcond_failed failed;
        if (spec.show_state != nullptr) failed.state_before = spec.show_state(before.get());
        return failed;
      },
      init, sut, cmds);
  if (outcome) {
    std::vector<std::pair<std::string, std::string>> calls;
    calls.reserve(outcome->first.size());
    for (const auto& [c, r] : outcome->first)
      calls.emplace_back(spec.show_cmd(c.get()), show_res(r));
    std::string message = failure_message(calls, cmds.size(), outcome->second.state_before);
    guard.release();
    QCheck2::Test::fail_reportf(std::move(message));
  }
  guard.release();
  return true;
}

QCheck::Test::t sequential_test(const erased_spec& spec, std::int64_t count, std::string name,
                                const sequential_options& opts) {
  const erased_spec* t = &spec;
  const erased_access access{{t}};
  const state_box init = state_box::initial(spec);
  // The command arbitrary of the initial state prints and shrinks every
  // command of a sequence.
  const std::shared_ptr<const void> arb = spec.cmd_arbitrary(init.get());
  std::optional<QCheck::Shrink::shrinker<cmd_ref>> elem;
  if (spec.shrinks(arb.get())) {
    elem = [t, arb](const cmd_ref& c) { return cmd_candidates(t, arb, c); };
  }
  std::optional<QCheck::Print::string_of<cmd_ref>> print;
  if (spec.prints(arb.get())) {
    print = [t, arb](const cmd_ref& c) { return t->print(arb.get(), c.get()); };
  }
  const auto draw = [t](const state_box& s, QCheck::Random_state& st) {
    return t->draw(s.get(), st);
  };
  const auto valid = [access, init](const cmd_list& l) {
    return Internal::walk::preconds_hold(access, init, l);
  };
  const auto kind = [t](const cmd_ref& c) { return t->cmd_kind(c.get()); };
  const bool as_engine = opts.engine_sequences;
  const shrinking mode =
      as_engine ? spec.shrink_mode : resolved_shrink_mode(opts.shrink.mode, spec.shrink_mode);
  const std::int64_t longest =
      as_engine ? spec.max_cmds : resolved_max_cmds(opts.max_cmds, spec.max_cmds);
  const Internal::walk::sequence_draw how{spec.arb_cmd_ignores_state, longest};
  QCheck::arbitrary<cmd_list> sequences =
      mode == shrinking::thorough ? Internal::walk::sequence_arbitrary<shrinking::thorough>(
                                        access, draw, init, how, valid, elem, print, kind)
                                  : Internal::walk::sequence_arbitrary<shrinking::standard>(
                                        access, draw, init, how, valid, elem, print, kind);
  if (!as_engine) {
    // Lengths under the bound of the case, commands redrawn until their
    // precondition holds.
    sequences.gen = [access, draw, init, how, grow = opts.grow_lengths, tries = opts.redraws,
                     size = QCheck::Gen::nat()](QCheck::Random_state& st) {
      const std::int64_t bound = next_length_bound(how.max_cmds, grow);
      const std::int64_t n = STM::detail::bounded_length(size(st), bound);
      if (tries <= 0)
        return Internal::walk::draw_sequence(access, draw, init, n, how.ignores_state, st);
      return Internal::walk::draw_valid_sequence(access, draw, init, n, how.ignores_state, tries,
                                                 st);
    };
    // The budget counts every candidate, those the filter then drops too.
    sequences.shrink = QCheck::Shrink::filter(
        valid,
        budgeted(
            QCheck::Shrink::shrinker<cmd_list>([elem = std::move(elem), mode](const cmd_list& l) {
              return mode == shrinking::thorough ? Internal::shrink_list_deep(elem, l)
                                                 : Internal::walk::shrink_list_standard(elem, l);
            }),
            opts.shrink.budget));
  } else {
    sequences.shrink = budgeted(*std::move(sequences.shrink), opts.shrink.budget);
  }
  return with_run_context(
      QCheck::Test::make(count, std::move(name), std::move(sequences),
                         [t](const cmd_list& l) { return sequential_prop(*t, l); }));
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
