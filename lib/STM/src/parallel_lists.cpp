// The parallel test's property over a prefix and lists, for two lists (the
// triple) and more, and the test over more than two lists (or real time),
// over the table of a specification.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/detail/triple_engine.h"
#include "STM/parallel.h"
#include "controlled_prop.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "parallel_shared.h"
#include "picture.h"
#include "picture_file.h"
#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "run_context.h"

namespace STM::detail {
namespace {

/// "3, 4 and 4": the lengths of the lists.
std::string lengths(const std::vector<std::size_t>& len) {
  std::string out;
  for (std::size_t k = 0; k < len.size(); ++k) {
    // The last length is joined by "and", the earlier ones by a comma: for 3, 4 and 4, k = 1 adds
    // ", " and k = 2 adds " and ". A single length gets no separator.
    if (k > 0) out += k + 1 == len.size() ? " and " : ", ";
    out += std::to_string(len[k]);
  }
  return out;
}

std::vector<std::size_t> lengths_of(const erased_lists& l) {
  std::vector<std::size_t> len;
  for (const erased_list& x : l.lists) len.push_back(x.size());
  return len;
}

/// The test's error for a search that took its `steps` steps without
/// settling, as the two-list test and the test of more lists word it.
[[noreturn]] void gave_up(const std::string& what, std::uint64_t steps, const erased_lists& l,
                          list_names names) {
  // This branch reads lists 0 and 1 directly, so the triple naming may only be used with at least
  // two lists.
  if (names == list_names::triple) {
    throw Exn::Failure(
        "parallel_test: " + what + " gave up after " + std::to_string(steps) +
        " steps over the interleavings of lists of " + std::to_string(l.lists[0].size()) + " and " +
        std::to_string(l.lists[1].size()) + " commands; a smaller par_len keeps the search short");
  }
  throw Exn::Failure("parallel_test: " + what + " is inconclusive: it took its " +
                     std::to_string(steps) + " steps over the orders of " +
                     std::to_string(l.lists.size()) + " lists of " + lengths(lengths_of(l)) +
                     " commands without settling; a smaller par_len keeps the search short " +
                     "(STM_MAX_SEARCH_STEPS sets the budget)");
}

}  // namespace

// The preconditions are checked on the model alone, before any thread starts. Only then is the
// case run, either by the controlled mode or `opts.repeat` times on free threads, with each
// observation handed to `explained`. The function returns true or leaves by an exception; it has
// no path that returns false.
bool lists_prop(const erased_spec& spec, const erased_lists& l, list_names names,
                const parallel_options& opts, const case_context& context) {
  // Read once, so the precondition check and each later search of this case work under the same
  // budget.
  const std::uint64_t steps = search_steps();
  const state_box init = state_box::initial(spec);
  std::vector<cmd_span> spans;
  for (const erased_list& x : l.lists) spans.push_back(span_of(x));
  bool valid = false;
  try {
    valid = all_orders_ok(spec, span_of(l.prefix), spans, init.get(), steps);
  } catch (const too_many_steps& e) {
    gave_up("the check of the preconditions", e.steps, l, names);
  }
  // An invalid case leaves the function here, so no command runs on the real system when some
  // order would break its precondition.
  QCheck2::assume(valid);
  // Returning true makes a shrink candidate count as passing, so the shrinker does not take it as
  // a smaller failure. The count goes back to zero when fresh_cases draws the next case.
  if (context.abandoned != nullptr && context.abandoned->count.load() >= max_abandoned_runs) {
    // Another hung run would only leave more behind: the case that timed
    // out last stands as the result.
    return true;
  }
  // It captures by reference and is used only during this call. gave_up does not return, so a
  // search out of budget is reported as an error and never as an unexplained run.
  auto explained = [&](const lists_observation& o) {
    std::vector<observed_span> obs;
    for (const erased_trace& t : o.lists) obs.push_back(span_of(t));
    try {
      // The times are passed only for real time, since an untimed run records none; null lets
      // calls of different lists be ordered freely.
      return order_explains(spec, span_of(o.prefix), obs, init.get(),
                            opts.real_time ? &o.times : nullptr, steps);
    } catch (const too_many_steps& e) {
      gave_up(names == list_names::triple ? "the search for an interleaving"
                                          : "the search for an order of the calls",
              e.steps, l, names);
    }
  };
  // The controlled mode explores schedules in place of the repeats below, but judges them with the
  // same `explained`.
  if (opts.mode == parallel_mode::controlled)
    return controlled_prop(spec, l, names, opts, explained, context.tally, context.pictures);
  // Counted from 1 because `k` goes into the messages as it is, as in "run 2 of 5". One
  // unexplained run is enough to fail the case.
  for (std::int64_t k = 1; k <= opts.repeat; ++k) {
    lists_observation o;
    try {
      // run_lists takes the lists by value, so each repeat starts from the same commands and from
      // a system of its own.
      o = run_lists(spec, l, opts.time_limit, {.timed = opts.real_time, .names = names});
    } catch (const Parallel_timeout& e) {
      // This does not return, so `o` is filled whenever the code after the catch is reached.
      rethrow_timeout(e, context.abandoned);
    }
    if (!explained(o)) {
      const std::string m = lists_failure_message(spec, o, opts.real_time, k, opts.repeat, names);
      // The picture has to be kept before fail_report, which leaves by an exception.
      if (context.pictures != nullptr) {
        context.pictures->keep(
            m, observed_picture(spec, o, names,
                                lists_verdict(spec, o, opts.real_time, k, opts.repeat, names)));
      }
      QCheck2::Test::fail_report(m);
    }
  }
  return true;
}

namespace {

void add_extras(const erased_spec& spec, std::int64_t threads,
                QCheck::arbitrary<erased_lists>& arb) {
  QCheck::arbitrary_extras<erased_lists>& extras = QCheck::edit_extras(arb);
  extras.stats.emplace_back("prefix length", [](const erased_lists& l) {
    return static_cast<std::int64_t>(l.prefix.size());
  });
  // The statistics are fixed at one per thread and index `lists[w]` unchecked, so each case of
  // this test, examples included, must hold at least `threads` lists.
  for (std::int64_t k = 0; k < threads; ++k) {
    const auto w = static_cast<std::size_t>(k);
    extras.stats.emplace_back(
        "list " + std::to_string(k + 1) + " length",
        [w](const erased_lists& l) { return static_cast<std::int64_t>(l.lists[w].size()); });
  }
  const erased_spec* table = &spec;
  extras.parts = [table](const erased_lists& l) {
    std::vector<std::string> kinds;
    for (const cmd_ref& c : l.prefix) kinds.push_back(table->cmd_kind(c.get()));
    for (const erased_list& x : l.lists)
      for (const cmd_ref& c : x) kinds.push_back(table->cmd_kind(c.get()));
    return kinds;
  };
}

}  // namespace

// parallel_test calls this once the options and examples are checked, for more than two threads or
// for real time with two.
QCheck::Test::t parallel_lists_test(const erased_spec& spec, std::int64_t count, std::string name,
                                    const parallel_options& opts,
                                    const shrink_options& shrinking_opts) {
  const erased_spec* table = &spec;
  const test_extras extras(opts);
  QCheck::Gen::gen<erased_lists> gen =
      fresh_cases(lists_gen(spec, opts.threads, opts.seq_len, opts.par_len), extras.abandoned);
  QCheck::Print::string_of<erased_lists> print = [table](const erased_lists& l) {
    return print_lists(*table, l);
  };
  const shrinking mode = resolved_shrink_mode(shrinking_opts.mode, spec.shrink_mode);
  QCheck::arbitrary<erased_lists> arb = QCheck::make<erased_lists>(
      std::move(gen), std::move(print),
      budgeted(lists_shrinker(spec, static_cast<std::size_t>(opts.threads), mode),
               shrinking_opts.budget));
  // The statistics must be added before `arb` is moved into the test below.
  add_extras(spec, opts.threads, arb);
  // Each example triple runs as its prefix and its two lists, the lists of
  // the other threads empty; they travel with the test, not the property.
  std::vector<erased_lists> examples;
  for (const erased_triple& t : opts.examples.triples()) {
    erased_lists l{std::get<0>(t), {std::get<1>(t), std::get<2>(t)}};
    // With four threads, a triple's two lists become left, right, empty, empty; with two threads
    // nothing changes. Without the padding, the length statistics would read past the end.
    l.lists.resize(static_cast<std::size_t>(opts.threads));
    examples.push_back(std::move(l));
  }
  // The stored property outlives `opts`, so it keeps this copy.
  parallel_options run_opts = opts;
  run_opts.examples = {};
  return extras.wrap(QCheck::Test::make(
                         count, std::move(name), std::move(arb),
                         [table, run_opts, extras](const erased_lists& l) {
                           return lists_prop(*table, l, list_names::numbered, run_opts,
                                             extras.context());
                         },
                         std::move(examples)),
                     opts, list_names::numbered);
}

}  // namespace STM::detail
