// The check and shrink loops of a test, for one input type and property.
// Included by "qcheck/test.h"; see there for the conventions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qcheck/backtrace.h"
#include "qcheck/settings.h"
#include "qcheck/test.h"

namespace QCheck::Test::detail {

// Draws inputs from an arbitrary, runs the property on each and, at the first failure or error,
// shrinks that input before filling in the result. `make` wraps an arbitrary and a property in a
// `cell`; `cell::run` generates, tallies and tests, and `cell::shrink` then reruns the property on
// smaller candidates. Both loops go through `run_property`, which turns a return value or
// exception into a `verdict`, so an original input and its candidates are judged alike.
// `failure_info` carries the messages or exception of the failure currently kept into the result.
enum class verdict : unsigned char { pass, fail, discard, error };

/// What a failing run left behind; untouched by passing and discarded runs.
struct failure_info {
  std::vector<std::string> messages;
  std::optional<Exn::value> exception;
  std::string backtrace;
};

/// Runs the property once and classifies the outcome.
template <class T, class P>
verdict run_property(const P& prop, const T& x, failure_info& info) {
  try {
    if (prop(x)) return verdict::pass;
    // Reset first because `shrink` passes the same object for many candidates, and details of an
    // earlier one must not remain.
    info = failure_info{};
    return verdict::fail;
  } catch (const QCheck2::Failed_precondition&) {
    // This handler must precede the catch-all, which would otherwise report an unmet precondition
    // as an error.
    return verdict::discard;
  } catch (const User_fail& e) {
    info = failure_info{};
    info.messages.push_back(e.message());
    return verdict::fail;
  } catch (...) {
    info = failure_info{};
    info.exception = Exn::value::current();
    info.backtrace = Backtrace::of_current_exception();
    return verdict::error;
  }
}

/// The report text of an input: the printer's text, "<no printer provided>",
/// or a note when the printer itself raised.
template <class T>
std::string input_text(const arbitrary<T>& arb, const T& x) {
  if (!arb.print) return "<no printer provided>";
  try {
    return (*arb.print)(x);
  } catch (...) {
    // A raising printer costs only the text; the counter-example is still reported.
    return "<printer raised " + Exn::to_string(Exn::value::current()) + ">";
  }
}

std::string too_few_passed_warning(const std::string& name, std::int64_t passed,
                                   std::int64_t count);

template <class T, class P>
class cell final : public t::cell {
 public:
  cell(arbitrary<T> arb, P prop) : arb_(std::move(arb)), prop_(std::move(prop)) {}

  result run(Random_state& st, std::int64_t count, std::int64_t max_gen, const std::string& name,
             listener* events, bool statistics) const override {
    result r;
    r.count = count;
    // Captures `r` by reference, so each event shows the counters as they stand at that moment.
    auto notify = [&](stage at, std::int64_t steps = 0, std::int64_t attempts = 0) {
      if (events != nullptr) {
        events->on_progress(
            progress{at, r.generated, r.errored, r.failed, r.passed, count, steps, attempts});
      }
    };
    const bool tallies =
        statistics && (arb_.collect.has_value() || !arb_.stats.empty() || arb_.parts.has_value());
    std::map<std::string, std::size_t> class_index, part_index;
    if (tallies) {
      // One entry per statistic, in the arbitrary's order, because `tally` pairs the two vectors
      // by index.
      for (const auto& [stat_name, f] : arb_.stats)
        r.stats.emplace_back(stat_name, std::vector<std::int64_t>());
    }

    std::optional<T> failing;
    failure_info info;
    verdict kind = verdict::pass;
    // Discarded inputs use up `max_gen` but not `count`. With count 2 and max_gen 3, pass,
    // discard, pass completes the run, while discard, discard, pass stops with one pass.
    while (r.passed < count && r.generated < max_gen) {
      notify(stage::generating);
      std::optional<T> x;
      try {
        x.emplace(arb_.gen(st));
      } catch (...) {
        // A raising generator ends the run at once: there is no input to shrink or print, and
        // `generated` excludes this attempt.
        ++r.errored;
        r.outcome = state::errored;
        r.exception = Exn::value::current();
        r.backtrace = Backtrace::of_current_exception();
        r.instances.push_back(counter_example{"<input could not be generated>", 0, {}});
        return r;
      }
      ++r.generated;
      if (tallies) {
        notify(stage::collecting);
        tally(r, class_index, part_index, *x);
      }
      notify(stage::testing);
      kind = run_property(prop_, *x, info);
      if (kind == verdict::pass) {
        ++r.passed;
      } else if (kind == verdict::discard) {
        ++r.discarded;
      } else {
        ++(kind == verdict::fail ? r.failed : r.errored);
        failing = std::move(x);
        break;
      }
    }

    if (!failing) {
      // Warns when under 5% of the requested passes were reached: for count 100, 4 passes warn (80
      // < 100) and 5 do not.
      if (count > 0 && r.passed * 20 < count) {
        r.warnings.push_back(too_few_passed_warning(name, r.passed, count));
      }
      return r;
    }

    // Must come before the outcome is set, since a raising shrinker changes `kind` to error.
    std::int64_t steps = shrink(failing, kind, info, events, notify);
    r.outcome = kind == verdict::fail ? state::failed : state::errored;
    r.instances.push_back(counter_example{input_text(arb_, *failing), steps, info.messages});
    r.exception = std::move(info.exception);
    r.backtrace = std::move(info.backtrace);
    return r;
  }

 private:
  void tally(result& r, std::map<std::string, std::size_t>& class_index,
             std::map<std::string, std::size_t>& part_index, const T& x) const {
    if (arb_.collect) {
      std::string cls = (*arb_.collect)(x);
      // The map gives each class its position in `r.collected`, which keeps first-seen order. For
      // "a", "b", "a" the positions are 0, 1, 0 and the counts end as a 2, b 1.
      auto [it, fresh] = class_index.try_emplace(cls, r.collected.size());
      if (fresh) r.collected.emplace_back(std::move(cls), 0);
      ++r.collected[it->second].second;
    }
    for (std::size_t i = 0; i < arb_.stats.size(); ++i) {
      r.stats[i].second.push_back(arb_.stats[i].second(x));
    }
    if (arb_.parts) {
      for (std::string& cls : (*arb_.parts)(x)) {
        auto [it, fresh] = part_index.try_emplace(cls, r.parts.size());
        if (fresh) r.parts.emplace_back(std::move(cls), 0);
        ++r.parts[it->second].second;
      }
    }
  }

  // Replaces `failing` (and its `kind` and `info`) by smaller inputs that
  // fail the same way; returns the number of steps.
  template <class Notify>
  std::int64_t shrink(std::optional<T>& failing, verdict& kind, failure_info& info,
                      listener* events, const Notify& notify) const {
    if (!arb_.shrink) return 0;
    std::int64_t steps = 0;
    for (;;) {
      notify(stage::shrinking, steps, 0);
      std::int64_t attempts = 0;
      std::optional<T> smaller;
      failure_info smaller_info;
      try {
        (*arb_.shrink) (*failing)([&](const T& candidate) {
          ++attempts;
          notify(stage::shrinking, steps, attempts);
          // Only the same verdict counts, so shrinking a false property never drifts to an input
          // that raises, or the reverse.
          if (run_property(prop_, candidate, smaller_info) != kind) return true;
          // Copied, as the candidate is only lent for this call; returning false then asks the
          // shrinker to stop.
          smaller.emplace(candidate);
          return false;
        });
      } catch (...) {
        // The input from the last completed step stays in `failing`, but the shrinker's exception
        // replaces the original failure details.
        kind = verdict::error;
        info = failure_info{};
        info.exception = Exn::value::current();
        info.backtrace = Backtrace::of_current_exception();
        return steps;
      }
      // No candidate failed alike, so the current input is final. This is the normal exit; the
      // number of steps has no cap.
      if (!smaller) return steps;
      failing = std::move(smaller);
      info = std::move(smaller_info);
      ++steps;
      if (events != nullptr) {
        const T& shown = *failing;
        // Printing is deferred to the listener's demand. The lambda refers to `failing`, which the
        // next step overwrites.
        auto text = [&] { return input_text(arb_, shown); };
        events->on_shrink_step(steps, lazy_text(text));
      }
    }
  }

  arbitrary<T> arb_;
  P prop_;
};

}  // namespace QCheck::Test::detail

namespace QCheck::Test {

template <class T, class P>
t make(std::int64_t count, std::string name, arbitrary<T> arb, P prop) {
  if (count < 0) throw Exn::Invalid_argument("Test.make: count must be >= 0");
  // Read when the test is built, so the factor is fixed in the test from then on.
  const std::int64_t factor = Settings::long_factor();
  return t(std::move(name), count, factor,
           std::make_shared<const detail::cell<T, P>>(std::move(arb), std::move(prop)));
}

}  // namespace QCheck::Test
