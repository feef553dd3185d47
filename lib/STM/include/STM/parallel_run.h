// Running one triple on two threads, the failure message, and the parallel
// property and test (definitions of what "STM/parallel_test.h" declares).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/declarations.h"
#include "STM/internal.h"
#include "STM/parallel_test.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "STM/thorough_shrink.h"
#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "qcheck/iter.h"
#include "qcheck/seed.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"
#include "util/vertical.h"

namespace STM::detail {

/// Runs `left` and `right` on two new threads that wait for each other at a
/// spinning barrier and are then released together; the first thread runs
/// `prefix` before it reaches the barrier, so that every command is under
/// the time limit. True when both returned within `limit` (the threads are
/// joined); an exception escaping a body is rethrown here after both
/// returned (an exception out of `prefix` skips both lists). False when time ran out: the
/// threads are detached and left running, so the bodies must own (through
/// what they capture) everything they touch. A thread that cannot be
/// started makes the other one return without running its body, then the
/// error is rethrown.
bool run_two(std::function<void()> prefix, std::function<void()> left, std::function<void()> right,
             std::chrono::milliseconds limit);

/// The replay line of a failure message, ending with a newline: the program
/// with the seed of the run when the runner was given one, otherwise how to
/// find it. Empty while a host such as the GoogleTest integration ends the
/// failure with a replay line of its own (`QCheck_base_runner::host_replays()`).
std::string replay_line(std::int64_t seed);

/// What `run` gave for `c`; an exception escaping it becomes its result, an
/// `STM::exn` value.
template <Spec S>
res run_protected(const typename S::cmd& c, typename S::sut& s) {
  try {
    return S::run(c, s);
  } catch (...) {
    return res(STM::exn, Exn::value::current());
  }
}

/// Everything the two workers touch, shared with them so that it outlives
/// an abandoned run.
template <Spec S>
struct shared_run {
  using cmd_list = typename Internal::Make<S>::cmd_list;
  using observed = typename Internal::Make<S>::observed;

  template <class Make_sut>
  shared_run(Make_sut make, cmd_list p, cmd_list l, cmd_list r)
      : sut(make()), prefix(std::move(p)), left(std::move(l)), right(std::move(r)) {
    prefix_obs.reserve(prefix.size());
    left_obs.reserve(left.size());
    right_obs.reserve(right.size());
  }

  typename S::sut sut;
  const cmd_list prefix, left, right;
  std::vector<observed> prefix_obs, left_obs, right_obs;
  /// Commands returned so far in each list, readable while the workers run.
  std::atomic<std::size_t> prefix_done{0}, left_done{0}, right_done{0};
};

template <Spec S>
using cmd_list_of = typename Internal::Make<S>::cmd_list;

/// The commands of a triple with the results they gave.
template <Spec S>
struct observation {
  std::vector<typename Internal::Make<S>::observed> prefix, left, right;
};

template <Spec S>
void run_side(shared_run<S>& st, const typename shared_run<S>::cmd_list& cmds,
              std::vector<typename shared_run<S>::observed>& out, std::atomic<std::size_t>& done) {
  for (const auto& c : cmds) {
    out.emplace_back(c, run_protected<S>(c, st.sut));
    done.fetch_add(1, std::memory_order_release);
  }
}

/// One run of `t`: a fresh system, the prefix then the two lists on two
/// threads, then `cleanup`. `Parallel_timeout` when the commands did not
/// finish within `limit` (the system is then abandoned with the threads).
template <Spec S>
observation<S> run_triple(const typename Internal::Make<S>::triple& t,
                          std::chrono::milliseconds limit) {
  auto st = std::make_shared<shared_run<S>>([] { return S::init_sut(); }, std::get<0>(t),
                                            std::get<1>(t), std::get<2>(t));
  bool finished = false;
  try {
    finished = run_two([st] { run_side<S>(*st, st->prefix, st->prefix_obs, st->prefix_done); },
                       [st] { run_side<S>(*st, st->left, st->left_obs, st->left_done); },
                       [st] { run_side<S>(*st, st->right, st->right_obs, st->right_done); }, limit);
  } catch (...) {
    // Both workers have returned (or never started): the system is ours.
    S::cleanup(st->sut);
    throw;
  }
  if (!finished) {
    auto done = [](const std::atomic<std::size_t>& n, const cmd_list_of<S>& l) {
      return std::to_string(n.load()) + " of " + std::to_string(l.size()) + " returned";
    };
    throw Parallel_timeout("the commands did not return within " + std::to_string(limit.count()) +
                           " ms (prefix: " + done(st->prefix_done, st->prefix) +
                           ", left: " + done(st->left_done, st->left) +
                           ", right: " + done(st->right_done, st->right) +
                           "); their threads were abandoned and the system was not cleaned up");
  }
  S::cleanup(st->sut);
  observation<S> out;
  out.prefix = std::move(st->prefix_obs);
  out.left = std::move(st->left_obs);
  out.right = std::move(st->right_obs);
  return out;
}

/// The message of an unexplained run: the triple in three columns, each
/// command with its result, the verdict and, on a line of its own, how to
/// replay. Without a replay line it ends with the verdict, without a newline,
/// as the other failure messages do.
template <Spec S>
std::string failure_message(const observation<S>& o, std::int64_t run, std::int64_t repeat) {
  auto show = [](const typename Internal::Make<S>::observed& p) {
    return S::show_cmd(p.first) + " : " + show_res(p.second);
  };
  std::string m = "Results observed in the parallel run:\n\n";
  m += Util::print_triple_vertical(show, o.prefix, o.left, o.right);
  m += "\nno interleaving of the two columns explains these results (run " + std::to_string(run) +
       " of " + std::to_string(repeat) + " of this triple)";
  if (const std::string replay = replay_line(QCheck_base_runner::seed()); !replay.empty()) {
    m += "\n" + replay;
  }
  return m;
}

/// The shrinker of the parallel test's triples: `standard` (the engine's
/// `shrink_triple`) alone, unless `S` declares the thorough mode
/// (`STM::shrink_mode`). Then its candidates come first, followed, for the
/// prefix, the left and the right list in turn, by the thorough removals
/// (`Internal::thorough_removals`), and then, for each list in the same
/// order, by two of its commands shrunk at once
/// (`Internal::thorough_pair_shrinks`), each command by the shrinker of
/// `arb_cmd` in the state its list reaches before it (the prefix from the
/// initial state, both lists from the state after the prefix; a
/// `next_state` that throws leaves the shrinker, as in the standard
/// candidates). Every added candidate is built when the enumeration reaches
/// it and offered only if every interleaving of it respects the
/// preconditions.
template <Spec S>
QCheck::Shrink::shrinker<typename Internal::Make<S>::triple> triple_shrinker(
    QCheck::Shrink::shrinker<typename Internal::Make<S>::triple> standard) {
  using M = Internal::Make<S>;
  using triple = typename M::triple;
  using cmd_list = typename M::cmd_list;
  using cmd = typename S::cmd;
  using state = typename S::state;
  if constexpr (STM::shrink_mode<S> != STM::shrinking::thorough) {
    return standard;
  } else {
    return [standard = std::move(standard)](const triple& t) -> QCheck::Iter::iter<triple> {
      return [standard, t](QCheck::Iter::consumer<triple> k) {
        if (!standard(t)(k)) return false;
        const std::array<const cmd_list*, 3> lists{&std::get<0>(t), &std::get<1>(t),
                                                   &std::get<2>(t)};
        const state& init = Internal::detail::initial_state<S>();
        // The triple with list `which` replaced by `l`, when it is valid.
        auto offer = [&](std::size_t which, const cmd_list& l) {
          const cmd_list& p = which == 0 ? l : *lists[0];
          const cmd_list& a = which == 1 ? l : *lists[1];
          const cmd_list& b = which == 2 ? l : *lists[2];
          if (!M::all_interleavings_ok(p, a, b, init)) return true;
          return k(triple(p, a, b));
        };
        for (std::size_t which = 0; which < 3; ++which) {
          if (!Internal::thorough_removals<cmd>(*lists[which],
                                                [&](const cmd_list& l) { return offer(which, l); }))
            return false;
        }
        if (!S::arb_cmd(init).shrink) return true;
        state spawn = init;
        for (const cmd& c : *lists[0]) spawn = S::next_state(c, spawn);
        for (std::size_t which = 0; which < 3; ++which) {
          // The state before each command of the list.
          std::vector<state> before;
          before.reserve(lists[which]->size());
          state current = which == 0 ? init : spawn;
          for (const cmd& c : *lists[which]) {
            before.push_back(current);
            current = S::next_state(c, current);
          }
          auto elem_at = [&before](std::size_t n, const cmd& c) {
            QCheck::arbitrary<cmd> a = S::arb_cmd(before[n]);
            return a.shrink ? (*a.shrink)(c) : QCheck::Iter::empty<cmd>();
          };
          if (!Internal::thorough_pair_shrinks<cmd>(
                  elem_at, *lists[which], [&](const cmd_list& l) { return offer(which, l); }))
            return false;
        }
        return true;
      };
    };
  }
}

}  // namespace STM::detail

namespace STM {

template <Spec S>
bool parallel_prop(const typename Internal::Make<S>::triple& t, const parallel_options& opts) {
  using M = Internal::Make<S>;
  const auto& init = Internal::detail::initial_state<S>();
  QCheck2::assume(M::all_interleavings_ok(std::get<0>(t), std::get<1>(t), std::get<2>(t), init));
  for (std::int64_t k = 1; k <= opts.repeat; ++k) {
    detail::observation<S> o = detail::run_triple<S>(t, opts.time_limit);
    if (!M::check_obs(o.prefix, o.left, o.right, init)) {
      QCheck2::Test::fail_report(detail::failure_message<S>(o, k, opts.repeat));
    }
  }
  return true;
}

template <Spec S>
QCheck::Test::t parallel_test(std::int64_t count, std::string name, parallel_options opts) {
  if (opts.seq_len < 0) throw Exn::Invalid_argument("parallel_test: seq_len must be >= 0");
  if (opts.par_len < 1) throw Exn::Invalid_argument("parallel_test: par_len must be >= 1");
  if (opts.repeat < 1) throw Exn::Invalid_argument("parallel_test: repeat must be >= 1");
  if (opts.time_limit.count() <= 0)
    throw Exn::Invalid_argument("parallel_test: time_limit must be positive");
  using M = Internal::Make<S>;
  QCheck::arbitrary<typename M::triple> arb = M::arb_cmds_triple(opts.seq_len, opts.par_len);
  if (arb.shrink) arb.shrink = detail::triple_shrinker<S>(std::move(*arb.shrink));
  return QCheck::Test::make(
      count, std::move(name), std::move(arb),
      [opts](const typename M::triple& t) { return parallel_prop<S>(t, opts); });
}

}  // namespace STM
