// The parallel test over the table of a specification, compiled once here
// for every specification.
#include "STM/parallel.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "STM/detail/interleavings.h"
#include "STM/detail/triple_engine.h"
#include "STM/detail/triple_run.h"
#include "STM/examples.h"
#include "controlled_prop.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "parallel_shared.h"
#include "picture.h"
#include "picture_file.h"
#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "run_context.h"
#include "run_messages.h"

namespace STM::detail {

// The environment is read anew at each call, so a change to the variable takes effect at the next
// case. An unset and an empty variable both give the default.
std::uint64_t search_steps() {
  const char* v = std::getenv("STM_MAX_SEARCH_STEPS");
  if (v == nullptr || *v == '\0') return max_search_steps;
  char* end = nullptr;
  // strtoull leaves errno alone on success, so a value left by an earlier call would otherwise
  // look like an overflow here.
  errno = 0;
  const unsigned long long n = std::strtoull(v, &end, 10);
  // Each test catches a different bad input: errno a number too large for the type, `*end`
  // trailing text as in "12x", and the '-' a sign that strtoull accepts and wraps, turning "-1"
  // into the largest unsigned value.
  if (errno != 0 || *end != '\0' || n == 0 || *v == '-') {
    throw Exn::Invalid_argument(
        std::string("STM_MAX_SEARCH_STEPS must be a positive integer but value is ") + v);
  }
  return n;
}

// Each call counts one more abandoned run, so it must be called exactly once per timeout.
void rethrow_timeout(const Parallel_timeout& e, abandoned_runs* abandoned) {
  if (abandoned == nullptr) throw e;
  // fetch_add returns the count before the addition, so the sum is this run's own number. If the
  // limit were 3, the first two timeouts would pass unchanged and the third would get the note,
  // after which lists_prop stops running candidates.
  if (abandoned->count.fetch_add(1) + 1 < max_abandoned_runs) throw e;
  throw Parallel_timeout(e.message() + "; " + std::to_string(max_abandoned_runs) +
                         " runs have been abandoned, so shrinking runs no further candidate");
}

// The counter is always made, because fresh_cases writes to it at each draw. The tally and the
// pictures stay null unless the options ask for them, and wrap and lists_prop take null to mean
// off.
test_extras::test_extras(const parallel_options& opts)
    : abandoned(std::make_shared<abandoned_runs>()), pictures_dir(picture_dir(opts.picture)) {
  if (opts.mode == parallel_mode::controlled &&
      opts.schedule.strategy == schedule_strategy::exhaustive)
    tally = std::make_shared<exhaustive_tally>();
  if (!pictures_dir.empty()) pictures = std::make_shared<picture_sink>();
}

// The layers nest in a fixed order: the run context innermost, then the pictures if there are any,
// then the exhaustive claim outermost.
QCheck::Test::t test_extras::wrap(QCheck::Test::t test, const parallel_options& opts,
                                  list_names names) const {
  QCheck::Test::t out = with_run_context(test);
  if (pictures) out = with_picture(out, pictures, pictures_dir);
  if (!tally) return out;
  return with_exhaustive_claim(out, tally, opts.schedule.max_preemptions, names);
}

namespace {

/// A triple as the prefix and two lists of the one property.
erased_lists lists_of(const erased_triple& t) {
  // The order matters: element 0 is the list that messages call "left" and element 1 the one they
  // call "right".
  return {std::get<0>(t), {std::get<1>(t), std::get<2>(t)}};
}

/// The statistics and command kinds of a triple for the check loop.
void add_extras(const erased_spec& spec, QCheck::arbitrary<erased_triple>& arb) {
  // This is a reference into `arb`, so the additions below change the caller's object and must be
  // made before it is moved into a test.
  QCheck::arbitrary_extras<erased_triple>& extras = QCheck::edit_extras(arb);
  auto length = [](std::size_t which) {
    // `which` is captured by value because the returned function outlives the call to `length`.
    return [which](const erased_triple& t) {
      const erased_list& l = which == 0   ? std::get<0>(t)
                             : which == 1 ? std::get<1>(t)
                                          : std::get<2>(t);
      return static_cast<std::int64_t>(l.size());
    };
  };
  extras.stats.emplace_back("prefix length", length(0));
  extras.stats.emplace_back("left length", length(1));
  extras.stats.emplace_back("right length", length(2));
  // The stored function keeps only this pointer, so the specification must outlive the test.
  const erased_spec* table = &spec;
  extras.parts = [table](const erased_triple& t) {
    std::vector<std::string> kinds;
    for (const erased_list* l : {&std::get<0>(t), &std::get<1>(t), &std::get<2>(t)})
      for (const cmd_ref& c : *l) kinds.push_back(table->cmd_kind(c.get()));
    return kinds;
  };
}

}  // namespace

// The empty context holds only null pointers: timeouts are not counted and pass through unchanged,
// and no tally or picture is kept.
bool parallel_prop(const erased_spec& spec, erased_list prefix, erased_list left, erased_list right,
                   const parallel_options& opts) {
  return lists_prop(spec, {std::move(prefix), {std::move(left), std::move(right)}},
                    list_names::triple, opts, {});
}

QCheck::Test::t parallel_test(const erased_spec& spec, std::int64_t count, std::string name,
                              const parallel_options& opts, const shrink_options& shrinking_opts) {
  // The options are checked while the test is built, so a bad one throws here and not in the
  // middle of a run.
  if (opts.seq_len < 0) throw Exn::Invalid_argument("parallel_test: seq_len must be >= 0");
  if (opts.par_len < 1) throw Exn::Invalid_argument("parallel_test: par_len must be >= 1");
  if (opts.repeat < 1) throw Exn::Invalid_argument("parallel_test: repeat must be >= 1");
  if (opts.time_limit.count() <= 0)
    throw Exn::Invalid_argument("parallel_test: time_limit must be positive");
  if (opts.threads < 2 || opts.threads > max_parallel_threads)
    throw Exn::Invalid_argument("parallel_test: threads must be within 2 .. " +
                                std::to_string(max_parallel_threads));
  if (opts.mode == parallel_mode::controlled) {
    check_schedule_options(opts.schedule);
    // One thread runs at a time: real time orders nothing.
    if (opts.real_time)
      throw Exn::Invalid_argument("parallel_test: the controlled mode runs without real_time");
  }
  // The examples are checked before the choice below, so both kinds of test receive checked ones.
  if (!opts.examples.empty()) check_examples(spec, opts.examples, search_steps(), "parallel_test");
  // Real time takes this path even with two threads, and its lists are then numbered, not called
  // left and right.
  if (opts.threads > 2 || opts.real_time)
    return parallel_lists_test(spec, count, std::move(name), opts, shrinking_opts);
  const erased_spec* table = &spec;
  const test_extras extras(opts);
  // The generator and the shrinker are both built from this one set of sources.
  const triple_sources own = spec_sources(spec);
  QCheck::Gen::gen<erased_triple> gen =
      fresh_cases(triple_gen(spec, opts.seq_len, opts.par_len, own), extras.abandoned);
  QCheck::Print::string_of<erased_triple> print = [table](const erased_triple& t) {
    return print_triple(*table, t);
  };
  const shrinking mode = resolved_shrink_mode(shrinking_opts.mode, spec.shrink_mode);
  QCheck::arbitrary<erased_triple> arb = QCheck::make<erased_triple>(
      std::move(gen), std::move(print),
      budgeted(triple_shrinker(spec, shrink_triple(spec, own), mode), shrinking_opts.budget));
  add_extras(spec, arb);
  // The examples travel with the test; the property needs none of them.
  std::vector<erased_triple> examples = opts.examples.triples();
  // The property outlives this call, so it holds its own copy of the options.
  parallel_options run_opts = opts;
  run_opts.examples = {};
  // The copy of `extras` in the property shares its counters and sinks with the wrappers through
  // shared pointers, and keeps alive the raw pointers that context() hands out.
  return extras.wrap(QCheck::Test::make(
                         count, std::move(name), std::move(arb),
                         [table, run_opts, extras](const erased_triple& t) {
                           return lists_prop(*table, lists_of(t), list_names::triple, run_opts,
                                             extras.context());
                         },
                         std::move(examples)),
                     opts, list_names::triple);
}

}  // namespace STM::detail
