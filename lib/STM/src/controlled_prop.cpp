// The parallel test's property in the controlled mode.
#include "controlled_prop.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "STM/detail/triple_engine.h"
#include "controlled_run.h"
#include "controlled_text.h"
#include "exn/exn.h"
#include "qcheck/failure.h"
#include "qcheck/seed.h"
#include "sched_choosers.h"

namespace STM::detail {
namespace {

using sched::detail::chooser;
using sched::detail::decision;
using sched::detail::run_end;
using sched::detail::schedule;

// Runs one case's command lists under chosen thread schedules and fails the property on a deadlock
// or on results the model does not explain. Each case gets its own schedules_of_case, which either
// searches schedules exhaustively or runs a set number of random ones seeded from the case's text.
// Each run is judged; a failing one is shrunk, replayed to confirm that it repeats, and reported
// by throwing. Exhaustive runs also add to a tally, which the wrapping test cell resets before the
// test and prints after a success.
enum class failure { none, deadlock, unexplained };

const char* const prefix_verdict = "the prefix's own results break the model";

/// The most runs one shrink of a schedule may take.
constexpr int schedule_shrink_runs = 400;

std::uint64_t fnv(const std::string& s, std::uint64_t h) {
  // Reading the bytes as unsigned char keeps characters above 127 from being sign-extended into
  // the upper bits of the hash.
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  // Multiplying the index spreads neighbouring values over the whole word, so schedules 1 and 2 of
  // a case start from unrelated generator states. The result depends on the two arguments alone.
  sched::detail::rng r(a ^ (b * 0x9e3779b97f4a7c15ULL));
  return r.next();
}

std::string strategy_name(const schedule_options& s) {
  switch (s.strategy) {
    case schedule_strategy::random_walk:
      return "random walk";
    case schedule_strategy::pct:
      return "PCT depth " + std::to_string(s.pct_depth);
    case schedule_strategy::exhaustive:
      return "exhaustive search with at most " + std::to_string(s.max_preemptions) +
             (s.max_preemptions == 1 ? " preemption" : " preemptions");
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::string replay_text() {
  const std::string replay = QCheck_base_runner::replay_line(program_invocation_name);
  // The newline comes with the text, so callers can append the result as it is and get no blank
  // line when there is nothing to replay.
  return replay.empty() ? std::string() : "\n" + replay;
}

/// Whether two runs passed the same switch points in the same order, up to
/// `n` steps (all when n is larger than both).
std::optional<std::size_t> first_difference(const sched::detail::run_result& a,
                                            const sched::detail::run_result& b, std::size_t n) {
  // The result is the index of the first differing step, or nullopt when the runs agree over the
  // compared part.
  const std::size_t common = std::min({a.trace.size(), b.trace.size(), n});
  for (std::size_t i = 0; i < common; ++i) {
    if (!sched::detail::same_switch_point(a.trace[i], b.trace[i])) return i;
    const decision& x = a.decisions[i];
    const decision& y = b.decisions[i];
    // The same step can be reached with other threads ready to run, which would change what a
    // later deviation means, so the choices on offer are compared too.
    if (x.enabled != y.enabled || x.current != y.current) return i;
  }
  // A trace that ends before the limit counts as a difference. Traces of 5 and 7 steps differ at 5
  // when n is 6, but agree when n is 4.
  if (common < n && a.trace.size() != b.trace.size()) return common;
  return std::nullopt;
}

// The state for judging one case. It keeps references to the spec, the lists, the options and the
// explained function, so those must outlive it.
class schedules_of_case {
 public:
  schedules_of_case(const erased_spec& spec, const erased_lists& l, list_names names,
                    const parallel_options& opts,
                    const std::function<bool(const lists_observation&)>& explained,
                    picture_sink* pictures)
      : spec_(spec), l_(l), names_(names), opts_(opts), explained_(explained), pictures_(pictures) {
    settings_.spurious_wakeups = opts.schedule.spurious_wakeups;
    settings_.time_limit = opts.time_limit;
  }

  schedule_outcome run(chooser& c) { return run_schedule(spec_, l_, c, settings_, names_); }
  // A schedule holds only the decisions that depart from the default choice, so an empty one
  // replays the default run. The chooser knows whether it diverged only after the run, which is
  // why diverged is read last.
  schedule_outcome replay(const schedule& s, std::optional<std::size_t>* diverged = nullptr) {
    sched::detail::replay_chooser c(s);
    schedule_outcome o = run(c);
    if (diverged != nullptr) *diverged = c.diverged();
    return o;
  }

  failure judge(const schedule_outcome& o) const {
    // Deadlock is tested first, so the results of a deadlocked run are not put to the model.
    if (o.run.end == run_end::deadlock) return failure::deadlock;
    return explained_(o.obs) ? failure::none : failure::unexplained;
  }

  /// Fails the property with the text of `o`, found as `where` says, after
  /// shrinking its schedule and replaying it.
  [[noreturn]] void report(schedule_outcome o, failure kind, const std::string& where) {
    // Taking the schedule from the decisions actually made turns a random run into one that can be
    // replayed.
    schedule s = sched::detail::schedule_of(o.run.decisions);
    // A failure in the prefix has no interleaving of the lists to shrink.
    if (!o.in_prefix) shrink(s, o, kind);
    std::optional<std::size_t> diverged;
    const schedule_outcome again = replay(s, &diverged);
    const std::optional<std::size_t> diff =
        first_difference(o.run, again.run, static_cast<std::size_t>(-1));
    // One mismatch is enough to distrust the run. The step shown is the first difference if there
    // is one, else the point of divergence, else 0 when only the way the runs ended differs.
    if (diverged || diff || again.run.end != o.run.end) {
      nondeterministic(o, again, kind, where, diff ? *diff : diverged ? *diverged : 0);
    }
    // The replayed run is the one reported, as it has just been seen to repeat.
    fail(again, kind, where);
  }

  [[noreturn]] void fail(const schedule_outcome& o, failure kind, const std::string& where) {
    // Empty traces stand in for the lists, so this asks whether the prefix's results alone already
    // go against the model. Deadlocks and failures inside the prefix skip the question.
    if (kind == failure::unexplained && !o.in_prefix &&
        !explained_(
            lists_observation{o.obs.prefix, std::vector<erased_trace>(l_.lists.size()), {}})) {
      // The prefix alone breaks the model: no interleaving is involved.
      const std::string m = lists_failure_message(spec_, o.obs, false, 1, 1, names_);
      if (pictures_ != nullptr)
        pictures_->keep(m, observed_picture(spec_, o.obs, names_, prefix_verdict));
      QCheck2::Test::fail_report(m);
    }
    std::string m = controlled_results(spec_, l_, o, verdict(kind, where)) + "\n" +
                    interleaving_text(spec_, l_, o);
    // The last character of the interleaving text is dropped because replay_text brings its own
    // leading newline.
    m.pop_back();
    m += replay_text();
    if (pictures_ != nullptr)
      pictures_->keep(m, controlled_picture(spec_, l_, o, verdict(kind, where)));
    QCheck2::Test::fail_report(m);
  }

  /// Explores every schedule with at most `max_preemptions` preemptions,
  /// fewest first; the number run.
  std::int64_t exhaust() {
    // A schedule already run, kept with its outcome so that its children can be compared against
    // it without another run. from is the first decision a child may change.
    struct node {
      schedule s;
      std::size_t from;
      std::size_t preemptions;
      schedule_outcome o;
    };
    const std::size_t bound = static_cast<std::size_t>(opts_.schedule.max_preemptions);
    std::vector<std::deque<node>> levels(bound + 1);
    // The default run below is the first one counted.
    std::int64_t count = 1;
    {
      schedule_outcome first = replay({});
      if (const failure f = judge(first); f != failure::none) report(std::move(first), f, where(1));
      // A run that ended in the prefix made no choices between the lists, so there is nothing to
      // branch on.
      if (first.in_prefix) return count;
      levels[0].push_back({{}, 0, 0, std::move(first)});
    }
    // A child has as many preemptions as its parent or one more, so it joins this level or the
    // next and no finished level is filled again.
    for (std::size_t level = 0; level <= bound; ++level) {
      while (!levels[level].empty()) {
        node n = std::move(levels[level].front());
        levels[level].pop_front();
        // Deviations are added in increasing position only, so each set is built once: one at 3
        // and 7 comes from the schedule with 3, not from the one with 7.
        for (std::size_t i = n.from; i < n.o.run.decisions.size(); ++i) {
          const decision& d = n.o.run.decisions[i];
          const int standard = sched::detail::default_choice(d.enabled, d.current);
          for (int th = 0; th < 32; ++th) {
            // enabled is a bit mask of the threads that can run. The default choice is skipped
            // because the parent's run already took it.
            if ((d.enabled & (std::uint32_t{1} << th)) == 0 || th == standard) continue;
            const std::size_t p =
                n.preemptions + (sched::detail::is_preemption({d.enabled, d.current, th}) ? 1 : 0);
            if (p > bound) continue;
            // The cap is tested before the run: with a limit of 100, the 101st schedule throws and
            // is not run.
            if (count >= opts_.schedule.max_exhaustive_schedules) too_many(count);
            ++count;
            schedule s = n.s;
            s.push_back({i, th});
            std::optional<std::size_t> diverged;
            schedule_outcome o = replay(s, &diverged);
            // The child departs from its parent at decision i, so everything before i must be
            // identical.
            std::optional<std::size_t> diff = first_difference(n.o.run, o.run, i);
            // Decision i must offer the same threads in both runs. Only that is compared, not the
            // step taken, since the child chose another thread on purpose.
            if (!diff && (o.run.decisions.size() <= i || o.run.decisions[i].enabled != d.enabled ||
                          o.run.decisions[i].current != d.current))
              diff = i;
            // No failure was found here, so the kind is none and the message carries no verdict.
            if (diverged || diff)
              nondeterministic(n.o, o, failure::none, where(count), diff ? *diff : *diverged);
            if (const failure f = judge(o); f != failure::none)
              report(std::move(o), f, where(count));
            // The child may only deviate after i, which keeps the search free of repeats.
            levels[p].push_back({std::move(s), i + 1, p, std::move(o)});
          }
        }
      }
    }
    return count;
  }

  std::string where(std::int64_t i) const {
    // The exhaustive text gives no total, because the number of schedules is not known until the
    // search ends.
    if (opts_.schedule.strategy == schedule_strategy::exhaustive)
      return "schedule " + std::to_string(i) + " of the " + strategy_name(opts_.schedule);
    return "schedule " + std::to_string(i) + " of " + std::to_string(opts_.schedule.schedules) +
           " of " + case_phrase(names_) + ", " + strategy_name(opts_.schedule);
  }

 private:
  std::string verdict(failure kind, const std::string& where) const {
    if (kind == failure::deadlock)
      return "deadlock: every unfinished thread is blocked (" + where + ")";
    return unexplained_words(l_.lists.size(), false, names_) + " (" + where + ")";
  }

  /// Keeps the smaller failing schedule: fewer preemptions, fewer
  /// deviations, earlier ones.
  static bool smaller(const schedule& a, const schedule_outcome& oa, const schedule& b,
                      const schedule_outcome& ob) {
    const std::size_t pa = sched::detail::preemptions(oa.run.decisions);
    const std::size_t pb = sched::detail::preemptions(ob.run.decisions);
    // Each comparison is strict, so equal schedules are not smaller and shrinking cannot go round
    // in circles. With preemptions and sizes equal, deviations at 2 and 5 (sum 7) beat 3 and 5
    // (sum 8).
    if (pa != pb) return pa < pb;
    if (a.size() != b.size()) return a.size() < b.size();
    std::size_t sa = 0, sb = 0;
    for (const auto& d : a) sa += d.at;
    for (const auto& d : b) sb += d.at;
    return sa < sb;
  }

  /// Shrinks `s` (whose run is `o`) while the failure stays of kind `kind`:
  /// two neighbouring blocks of one thread's steps swapped (which joins each
  /// with the next block of its thread), a deviation removed, or moved one
  /// decision earlier.
  void shrink(schedule& s, schedule_outcome& o, failure kind) {
    int runs = 0;
    // Accepts a run only if it fails in the same way and is strictly smaller. What is kept is the
    // schedule read back from the run, which may differ from the candidate that was asked for.
    auto attempt_run = [&](schedule_outcome c) {
      if (judge(c) != kind) return false;
      schedule canonical = sched::detail::schedule_of(c.run.decisions);
      if (!smaller(canonical, c, s, o)) return false;
      s = std::move(canonical);
      o = std::move(c);
      return true;
    };
    auto attempt = [&](const schedule& candidate) {
      // Both kinds of attempt draw on one budget of runs; once it is spent they fail without
      // running.
      if (runs >= schedule_shrink_runs) return false;
      ++runs;
      return attempt_run(replay(candidate));
    };
    auto attempt_blocks = [&](const std::vector<int>& threads) {
      if (runs >= schedule_shrink_runs) return false;
      ++runs;
      sched::detail::sequence_chooser c(threads);
      return attempt_run(run(c));
    };
    // Starts over after each success and stops when a whole pass finds nothing smaller or the
    // budget is gone.
    for (bool progress = true; progress && runs < schedule_shrink_runs;) {
      progress = false;
      // The steps' threads in blocks: [begin, end) of each.
      std::vector<int> threads;
      for (const decision& d : o.run.decisions) threads.push_back(d.chosen);
      std::vector<std::pair<std::size_t, std::size_t>> blocks;
      // Threads 0 0 1 0 give the blocks [0, 2), [2, 3) and [3, 4).
      for (std::size_t i = 0; i < threads.size(); ++i) {
        if (i == 0 || threads[i] != threads[i - 1]) blocks.emplace_back(i, i);
        blocks.back().second = i + 1;
      }
      for (std::size_t b = 0; b + 1 < blocks.size() && !progress; ++b) {
        // The candidate is the part before the pair, the second block, the first block, then the
        // rest. Swapping the first two blocks of 0 0 1 0 gives 1 0 0 0, two blocks where there
        // were three.
        std::vector<int> c(threads.begin(),
                           threads.begin() + static_cast<std::ptrdiff_t>(blocks[b].first));
        c.insert(c.end(), threads.begin() + static_cast<std::ptrdiff_t>(blocks[b + 1].first),
                 threads.begin() + static_cast<std::ptrdiff_t>(blocks[b + 1].second));
        c.insert(c.end(), threads.begin() + static_cast<std::ptrdiff_t>(blocks[b].first),
                 threads.begin() + static_cast<std::ptrdiff_t>(blocks[b].second));
        c.insert(c.end(), threads.begin() + static_cast<std::ptrdiff_t>(blocks[b + 1].second),
                 threads.end());
        // A success replaces o, so threads and blocks no longer describe it; progress ends the
        // loop and the next pass rebuilds them.
        progress = attempt_blocks(c);
      }
      for (std::size_t j = 0; j < s.size() && !progress; ++j) {
        schedule c = s;
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(j));
        progress = attempt(c);
      }
      for (std::size_t j = 0; j < s.size() && !progress; ++j) {
        // Position 0 cannot move earlier, and a deviation must stay after the one before it: with
        // 4 and 5 the second stays, with 4 and 6 it may move to 5.
        if (s[j].at == 0 || (j > 0 && s[j - 1].at + 1 >= s[j].at)) continue;
        schedule c = s;
        --c[j].at;
        progress = attempt(c);
      }
    }
  }

  [[noreturn]] void nondeterministic(const schedule_outcome& first, const schedule_outcome& again,
                                     failure kind, const std::string& where, std::size_t at) {
    auto show = [&](const schedule_outcome& o) -> std::string {
      // One run may be shorter than the other, so the differing step need not exist in both.
      if (at >= o.run.trace.size()) return "the run ended";
      const sched::detail::step& s = o.run.trace[at];
      return std::string(thread_name(o, s.thread)) + " " + sched::detail::describe(s);
    };
    std::string m = kind == failure::none
                        ? "the controlled run is not deterministic (" + where + ")\n"
                        : controlled_results(spec_, l_, first, verdict(kind, where)) + "\n";
    // Positions count from 0 inside and from 1 in the message.
    m += "replaying the schedule gave a different sequence of switch points: at step " +
         std::to_string(at + 1) + " the first run had " + show(first) + ", the replay " +
         show(again) +
         ".\nThe system changes outside the instrumented primitives (a thread of its own, the "
         "clock, synchronisation that is not instrumented), so no interleaving can be trusted "
         "and none is shown; the stress mode and ThreadSanitizer test such code.";
    QCheck2::Test::fail_report(m + replay_text());
  }

  [[noreturn]] void too_many(std::int64_t count) const {
    // Reaching the cap throws Exn::Failure instead of going through fail_report, since no
    // counterexample was found.
    throw Exn::Failure("parallel_test: the exhaustive search ran " + std::to_string(count) +
                       " schedules of one " + (names_ == list_names::triple ? "triple" : "case") +
                       " without covering every schedule with at most " +
                       std::to_string(opts_.schedule.max_preemptions) +
                       " preemptions; a smaller max_preemptions or par_len keeps it short");
  }

  const erased_spec& spec_;
  const erased_lists& l_;
  const list_names names_;
  const parallel_options& opts_;
  const std::function<bool(const lists_observation&)>& explained_;
  picture_sink* pictures_;
  sched::detail::run_settings settings_;
};

/// The seed of a case's schedules: from its text alone (a triple's as the
/// two-list test prints it), so that a seed gives the same cases and
/// schedules under any runner.
std::uint64_t seed_of(const erased_spec& spec, const erased_lists& l, list_names names) {
  // A triple must have at least two lists, as the first two are read without a check.
  const std::string text = names == list_names::triple
                               ? print_triple(spec, {l.prefix, l.lists[0], l.lists[1]})
                               : print_lists(spec, l);
  return fnv(text, 0xcbf29ce484222325ULL);
}

/// Runs the test, then prints what the exhaustive search covered.
class claiming_cell final : public QCheck::Test::forwarding_cell {
 public:
  claiming_cell(QCheck::Test::t test, std::shared_ptr<exhaustive_tally> t, std::int64_t k,
                list_names names)
      : forwarding_cell(std::move(test)), tally_(std::move(t)), bound_(k), names_(names) {}
  QCheck::Test::result run(QCheck::Random_state& st, std::int64_t count, std::int64_t max_gen,
                           const std::string& name, QCheck::Test::listener* events, bool statistics,
                           bool examples) const override {
    // Reset first, so that the printed counts cover this run of the test only.
    tally_->cases.store(0);
    tally_->schedules.store(0);
    QCheck::Test::result r =
        forwarding_cell::run(st, count, max_gen, name, events, statistics, examples);
    // The claim is printed only on success, since a failing or interrupted test has not covered
    // every case.
    if (r.outcome == QCheck::Test::state::success) {
      const std::int64_t n = tally_->cases.load();
      const bool triples = names_ == list_names::triple;
      std::printf("%s: no schedule with at most %lld %s fails (%lld %s, %lld schedules)\n",
                  name.c_str(), static_cast<long long>(bound_),
                  bound_ == 1 ? "preemption" : "preemptions", static_cast<long long>(n),
                  n == 1 ? (triples ? "triple" : "case") : (triples ? "triples" : "cases"),
                  static_cast<long long>(tally_->schedules.load()));
      // Flushed at once so that the line is not held back in the buffer behind later output.
      std::fflush(stdout);
    }
    return r;
  }

 private:
  std::shared_ptr<exhaustive_tally> tally_;
  std::int64_t bound_;
  list_names names_;
};

}  // namespace

bool controlled_prop(const erased_spec& spec, const erased_lists& l, list_names names,
                     const parallel_options& opts,
                     const std::function<bool(const lists_observation&)>& explained,
                     exhaustive_tally* tally, picture_sink* pictures) {
  schedules_of_case run(spec, l, names, opts, explained, pictures);
  const schedule_options& so = opts.schedule;
  if (so.strategy == schedule_strategy::exhaustive) {
    // A failure leaves exhaust by an exception, so the tally below counts only cases whose search
    // was completed.
    const std::int64_t n = run.exhaust();
    if (tally != nullptr) {
      tally->cases.fetch_add(1);
      tally->schedules.fetch_add(n);
    }
    return true;
  }
  const std::uint64_t base = seed_of(spec, l, names);
  // A first guess at the run length for the PCT chooser: 2 plus 4 for each command, so lists of 3
  // and 2 commands give 22.
  std::size_t steps = 2;
  for (const erased_list& x : l.lists) steps += 4 * x.size();
  for (std::int64_t i = 1; i <= so.schedules; ++i) {
    // The seed depends on the case's text and the index alone, so no state is drawn from the
    // test's random generator.
    const std::uint64_t seed = mix(base, static_cast<std::uint64_t>(i));
    std::optional<schedule_outcome> o;
    if (so.strategy == schedule_strategy::random_walk) {
      sched::detail::random_chooser c(seed);
      o = run.run(c);
    } else {
      sched::detail::pct_chooser c(seed, static_cast<int>(l.lists.size()),
                                   static_cast<int>(so.pct_depth), steps);
      o = run.run(c);
    }
    // The guess grows to the longest run seen so far, so later PCT runs of the case work with a
    // length at least that long.
    steps = std::max(steps, o->run.decisions.size());
    if (const failure f = run.judge(*o); f != failure::none)
      run.report(std::move(*o), f, run.where(i));
  }
  return true;
}

// The tally must be the one handed to controlled_prop, or the printed counts stay at zero.
// max_preemptions only words the claim here and does not limit the search.
QCheck::Test::t with_exhaustive_claim(const QCheck::Test::t& test,
                                      std::shared_ptr<exhaustive_tally> tally,
                                      std::int64_t max_preemptions, list_names names) {
  return test.with_body(
      std::make_shared<claiming_cell>(test, std::move(tally), max_preemptions, names));
}

}  // namespace STM::detail
