#include "qcheck/detail/check_loop.h"

#include <cstdio>
#include <map>
#include <optional>

#include "qcheck/backtrace.h"
#include "qcheck/test.h"
#include "text/text.h"

namespace QCheck::detail {
namespace {

enum class verdict : unsigned char { pass, fail, discard, error };

// What a failing run left behind; untouched by passing and discarded runs.
struct failure_info {
  std::vector<std::string> messages;
  std::optional<Exn::value> exception;
  std::string backtrace;
};

// Called only from catch blocks, since both values describe the exception being handled.
failure_info current_exception_info() {
  failure_info info;
  info.exception = Exn::value::current();
  info.backtrace = Backtrace::of_current_exception();
  return info;
}

// Runs the property once and classifies the outcome.
verdict run_property(const body& b, const void* x, failure_info& info) {
  // Discards and user failures have handlers ahead of the catch-all, which would otherwise class
  // both as errors. A failure replaces info whole, so no message or exception of an earlier run
  // survives in it.
  try {
    if (b.holds(x)) return verdict::pass;
    info = failure_info{};
    return verdict::fail;
  } catch (const QCheck2::Failed_precondition&) {
    return verdict::discard;
  } catch (const User_fail& e) {
    info = failure_info{};
    info.messages.push_back(e.message());
    return verdict::fail;
  } catch (...) {
    info = current_exception_info();
    return verdict::error;
  }
}

// The report text of an input: the printer's text, "<no printer provided>",
// or a note when the printer itself raised.
std::string input_text(const body& b, const void* x) {
  if (!b.can_print()) return "<no printer provided>";
  try {
    return b.print(x);
  } catch (...) {
    return "<printer raised " + Exn::to_string(Exn::value::current()) + ">";
  }
}

// One run of the loop: the result being built and the listener it informs.
class run_state {
 public:
  run_state(const body& b, std::int64_t count, listener* events)
      : b_(b), events_(events), count_(count) {
    r.count = count;
  }

  void notify(stage at, std::int64_t steps = 0, std::int64_t attempts = 0) const {
    if (events_ != nullptr) {
      events_->on_progress(
          progress{at, r.generated, r.errored, r.failed, r.passed, count_, steps, attempts});
    }
  }

  void tally(const void* x) {
    if (b_.has_collect()) {
      std::string cls = b_.collect(x);
      auto [it, fresh] = class_index_.try_emplace(cls, r.collected.size());
      if (fresh) r.collected.emplace_back(std::move(cls), 0);
      ++r.collected[it->second].second;
    }
    for (std::size_t i = 0; i < r.stats.size(); ++i) r.stats[i].second.push_back(b_.stat(i, x));
    current_parts_.clear();
    if (b_.has_parts()) {
      for (std::string& cls : b_.parts(x)) {
        auto [it, fresh] = part_index_.try_emplace(cls, r.parts.size());
        if (fresh) {
          r.parts.emplace_back(std::move(cls), 0);
          r.parts_run.push_back(0);
        }
        ++r.parts[it->second].second;
        current_parts_.push_back(it->second);
      }
    }
  }

  // The parts of the input last tallied ran: the property did not discard it.
  void tally_ran() {
    for (const std::size_t i : current_parts_) ++r.parts_run[i];
  }

  // Replaces `failing` (and its `kind` and `info`) by smaller inputs that
  // fail the same way; returns the number of steps. The position of each
  // kept candidate is appended to `taken`. While `follow` has steps left,
  // each step tries only the candidate at the recorded position (the ones
  // before it are passed over unrun); once one of them no longer fails the
  // same way, `outcome->diverged` is set and the search goes on as usual.
  std::int64_t shrink(box& failing, verdict& kind, failure_info& info,
                      std::vector<std::uint32_t>& taken,
                      const std::vector<std::uint32_t>* follow = nullptr,
                      replay_outcome* outcome = nullptr, bool search_on = true) const {
    if (!b_.can_shrink()) return 0;
    std::int64_t steps = 0;
    std::size_t next = 0;
    for (;;) {
      // The recorded path taken whole, and no search asked for after it.
      if (follow != nullptr && !search_on && !outcome->diverged && next == follow->size()) {
        return steps;
      }
      notify(stage::shrinking, steps, 0);
      const bool following = follow != nullptr && next < follow->size() && !outcome->diverged;
      const std::uint32_t target = following ? (*follow)[next] : 0;
      std::int64_t attempts = 0;
      box smaller;
      failure_info smaller_info;
      try {
        auto consider = [&](const void* candidate) {
          ++attempts;
          notify(stage::shrinking, steps, attempts);
          if (following && static_cast<std::uint64_t>(attempts - 1) < target) return true;
          bool same = run_property(b_, candidate, smaller_info) == kind;
          for (int run_no = 1; following && !same && run_no < Test::replay_runs; ++run_no) {
            same = run_property(b_, candidate, smaller_info) == kind;
          }
          if (!same) return !following;
          smaller = b_.copy(candidate);
          return false;
        };
        b_.shrink(failing.get(), candidate_fn(consider));
      } catch (...) {
        kind = verdict::error;
        info = current_exception_info();
        return steps;
      }
      if (following) {
        if (smaller) {
          ++next;
          outcome->followed = next;
        } else {
          outcome->diverged = true;
          continue;
        }
      }
      if (!smaller) return steps;
      taken.push_back(static_cast<std::uint32_t>(attempts - 1));
      failing = std::move(smaller);
      info = std::move(smaller_info);
      ++steps;
      if (events_ != nullptr) {
        auto text = [&] { return input_text(b_, failing.get()); };
        events_->on_shrink_step(steps, lazy_text(text));
      }
    }
  }

  // The report of the shrunk failure `failing`, with its path.
  // `example` is the explicit example's number (1-based) or 0 for a
  // random case, which alone has a path.
  void report(box& failing, verdict kind, failure_info& info, std::int64_t steps,
              std::int64_t example, const std::string& name, case_path path) {
    r.outcome = kind == verdict::fail ? state::failed : state::errored;
    counter_example reported{input_text(b_, failing.get()), steps, info.messages, example};
    if (b_.has_regression_test()) {
      // User code, as the printer: one that raises leaves the report without it.
      try {
        reported.regression_test = b_.regression_test(failing.get(), name);
      } catch (...) {
      }
    }
    r.instances.push_back(std::move(reported));
    r.exception = std::move(info.exception);
    r.backtrace = std::move(info.backtrace);
    if (example == 0) r.path = std::move(path);
  }

  result r;

 private:
  const body& b_;
  listener* events_;
  std::int64_t count_;
  std::map<std::string, std::size_t> class_index_, part_index_;
  std::vector<std::size_t> current_parts_;
};

}  // namespace

std::string too_few_passed_warning(const std::string& name, std::int64_t passed,
                                   std::int64_t count) {
  char percent[64];
  // Divides by count, so the caller must ensure it is positive; 3 passed of 200 prints 1.5.
  std::snprintf(percent, sizeof percent, "%.1f",
                100.0 * static_cast<double>(passed) / static_cast<double>(count));
  return "WARNING: only " + std::string(percent) + "% tests (of " + std::to_string(count) +
         ") passed precondition for " + Text::quote_string(name) +
         "\n\nNOTE: it is likely that the precondition is too strong, or that the generator is "
         "buggy.\n";
}

result check_loop(const body& b, Random_state& st, std::int64_t count, std::int64_t max_gen,
                  const std::string& name, listener* events, bool statistics, bool examples) {
  run_state run(b, count, events);
  result& r = run.r;
  std::vector<std::string> stat_names;
  if (statistics) stat_names = b.stat_names();
  const bool tallies = statistics && (b.has_collect() || !stat_names.empty() || b.has_parts());
  if (tallies) {
    for (std::string& stat_name : stat_names)
      r.stats.emplace_back(std::move(stat_name), std::vector<std::int64_t>());
  }

  box failing;
  failure_info info;
  verdict kind = verdict::pass;
  case_path path;
  path.count = count;
  std::int64_t example = 0;
  const std::size_t example_count = examples ? b.example_count() : 0;
  for (std::size_t i = 0; i < example_count && !failing; ++i) {
    const void* x = b.example(i);
    ++r.examples;
    run.notify(stage::testing);
    kind = run_property(b, x, info);
    if (kind == verdict::pass) continue;
    if (kind == verdict::discard) {
      ++r.errored;
      r.outcome = state::errored;
      r.exception = Exn::value::of(Exn::Invalid_argument(
          "example " + std::to_string(i + 1) + " of test " + Text::quote_string(name) +
          " was discarded: an explicit example must meet the test's precondition"));
      r.instances.push_back(
          counter_example{input_text(b, x), 0, {}, static_cast<std::int64_t>(i + 1)});
      return std::move(r);
    }
    ++(kind == verdict::fail ? r.failed : r.errored);
    failing = b.copy(x);
    example = static_cast<std::int64_t>(i + 1);
  }
  while (!failing && r.passed < count && r.generated < max_gen) {
    run.notify(stage::generating);
    box x;
    const Random_state before = st;
    try {
      x = b.generate(st);
    } catch (...) {
      ++r.errored;
      r.outcome = state::errored;
      r.exception = Exn::value::current();
      r.backtrace = Backtrace::of_current_exception();
      r.instances.push_back(counter_example{"<input could not be generated>", 0, {}});
      return std::move(r);
    }
    ++r.generated;
    if (tallies) {
      run.notify(stage::collecting);
      // `collect`, `stats` and `parts` are user code (a command printer, say):
      // one that raises errs this test on the input, not the whole run.
      try {
        run.tally(x.get());
      } catch (...) {
        ++r.errored;
        r.outcome = state::errored;
        r.exception = Exn::value::current();
        r.backtrace = Backtrace::of_current_exception();
        r.instances.push_back(counter_example{input_text(b, x.get()), 0, {}});
        return std::move(r);
      }
    }
    run.notify(stage::testing);
    kind = run_property(b, x.get(), info);
    if (tallies && kind != verdict::discard) run.tally_ran();
    if (kind == verdict::pass) {
      ++r.passed;
    } else if (kind == verdict::discard) {
      ++r.discarded;
    } else {
      ++(kind == verdict::fail ? r.failed : r.errored);
      failing = std::move(x);
      path.state = before.words();
      path.index = r.generated - 1;
      break;
    }
  }

  if (!failing) {
    if (count > 0 && r.passed * 20 < count) {
      r.warnings.push_back(too_few_passed_warning(name, r.passed, count));
    }
    return std::move(r);
  }

  const std::int64_t steps = run.shrink(failing, kind, info, path.steps);
  run.report(failing, kind, info, steps, example, name, std::move(path));
  return std::move(r);
}

result replay_loop(const body& b, const case_path& path, const std::string& name, listener* events,
                   replay_outcome& outcome, bool search_on) {
  outcome = replay_outcome{};
  run_state run(b, 1, events);
  result& r = run.r;
  Random_state st = Random_state::from_words(path.state);
  run.notify(stage::generating);
  box failing;
  try {
    failing = b.generate(st);
  } catch (...) {
    // The generator itself changed: the recorded case cannot be drawn.
    return std::move(r);
  }
  ++r.generated;
  run.notify(stage::testing);
  failure_info info;
  verdict kind = verdict::pass;
  // A property that depends on more than its input (threads racing) may
  // pass a run of a failing case: a few more runs before giving it up.
  for (int run_no = 0; run_no < Test::replay_runs; ++run_no) {
    kind = run_property(b, failing.get(), info);
    if (kind != verdict::pass) break;
  }
  if (kind == verdict::pass || kind == verdict::discard) {
    ++(kind == verdict::pass ? r.passed : r.discarded);
    return std::move(r);
  }
  outcome.reproduced = true;
  ++(kind == verdict::fail ? r.failed : r.errored);
  case_path kept{path.state, path.index, path.count, {}};
  const std::int64_t steps =
      run.shrink(failing, kind, info, kept.steps, &path.steps, &outcome, search_on);
  run.report(failing, kind, info, steps, 0, name, std::move(kept));
  return std::move(r);
}

}  // namespace QCheck::detail
