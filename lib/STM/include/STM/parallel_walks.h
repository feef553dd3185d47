// The pieces of the parallel test over an access (see "STM/triple_walks.h"):
// one run of a triple on two threads, the message of an unexplained run, the
// thorough shrinker of triples and the property. Written once, so that the
// typed wrappers of "STM/parallel_run.h" and the parallel test compiled in
// the library share one body.
//
// Besides what the triple walks need, the access gives:
//   A::sut, a.make_sut() -> A::sut   a fresh system (`init_sut`)
//   a.cleanup(sut)
//   a.run(c, sut) -> res             an exception propagates
//   a.show_cmd(c) -> std::string
// The workers of a run hold a copy of the access, so that an abandoned run
// owns everything it touches.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/parallel_test.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "STM/thorough_shrink.h"
#include "STM/triple_walks.h"
#include "exn/exn.h"
#include "qcheck/failure.h"
#include "qcheck/iter.h"
#include "qcheck/seed.h"
#include "qcheck/shrink.h"
#include "util/vertical.h"
#include "values/function.h"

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

}  // namespace STM::detail

namespace STM::Internal::walk {

/// The commands of a triple with the results they gave.
template <class Cmd>
struct observation {
  std::vector<std::pair<Cmd, res>> prefix, left, right;
};

/// One run of `t`: a fresh system, the prefix then the two lists on two
/// threads, then `cleanup`. An exception escaping `run` becomes the
/// command's result, an `STM::exn` value. `Parallel_timeout` when the
/// commands did not finish within `limit` (the system is then abandoned with
/// the threads).
template <class A>
observation<typename A::cmd> run_triple(const A& a, const triple_of<A>& t,
                                        std::chrono::milliseconds limit);

/// The message of an unexplained run: the triple in three columns, each
/// command with its result, the verdict and, on a line of its own, how to
/// replay. Without a replay line it ends with the verdict, without a newline,
/// as the other failure messages do.
template <class A>
std::string failure_message(const A& a, const observation<typename A::cmd>& o, std::int64_t run,
                            std::int64_t repeat);

/// `standard` followed, for the prefix, the left and the right list in turn,
/// by the thorough removals (`Internal::thorough_removals`), and then, for
/// each list in the same order, by two of its commands shrunk at once
/// (`Internal::thorough_pair_shrinks`), each command by the shrinker of
/// `arb_cmd` in the state its list reaches before it (the prefix from the
/// initial state, both lists from the state after the prefix; a
/// `next_state` that throws leaves the shrinker, as in the standard
/// candidates). Every added candidate is built when the enumeration reaches
/// it and offered only if every interleaving of it respects the
/// preconditions.
template <class A>
QCheck::Shrink::shrinker<triple_of<A>> thorough_triple_shrinker(
    const A& a, QCheck::Shrink::shrinker<triple_of<A>> standard);

/// The property of the parallel test for one triple (see `STM::parallel_prop`).
template <class A>
bool parallel_prop(const A& a, const triple_of<A>& t, const parallel_options& opts);

// ---------------------------------------------------------------------------

/// Everything the two workers touch, shared with them so that it outlives
/// an abandoned run.
template <class A>
struct shared_run {
  using cmd_list = cmd_list_of<A>;
  using observed = std::pair<typename A::cmd, res>;

  shared_run(const A& access, cmd_list p, cmd_list l, cmd_list r)
      : a(access),
        sut(a.make_sut()),
        prefix(std::move(p)),
        left(std::move(l)),
        right(std::move(r)) {
    prefix_obs.reserve(prefix.size());
    left_obs.reserve(left.size());
    right_obs.reserve(right.size());
  }

  const A a;
  typename A::sut sut;
  const cmd_list prefix, left, right;
  std::vector<observed> prefix_obs, left_obs, right_obs;
  /// Commands returned so far in each list, readable while the workers run.
  std::atomic<std::size_t> prefix_done{0}, left_done{0}, right_done{0};
};

template <class A>
void run_side(shared_run<A>& st, const cmd_list_of<A>& cmds,
              std::vector<typename shared_run<A>::observed>& out, std::atomic<std::size_t>& done) {
  for (const auto& c : cmds) {
    res r = [&] {
      try {
        return st.a.run(c, st.sut);
      } catch (...) {
        return res(STM::exn, Exn::value::current());
      }
    }();
    out.emplace_back(c, std::move(r));
    done.fetch_add(1, std::memory_order_release);
  }
}

template <class A>
observation<typename A::cmd> run_triple(const A& a, const triple_of<A>& t,
                                        std::chrono::milliseconds limit) {
  auto st = std::make_shared<shared_run<A>>(a, std::get<0>(t), std::get<1>(t), std::get<2>(t));
  bool finished = false;
  try {
    finished = STM::detail::run_two(
        [st] { run_side<A>(*st, st->prefix, st->prefix_obs, st->prefix_done); },
        [st] { run_side<A>(*st, st->left, st->left_obs, st->left_done); },
        [st] { run_side<A>(*st, st->right, st->right_obs, st->right_done); }, limit);
  } catch (...) {
    // Both workers have returned (or never started): the system is ours.
    a.cleanup(st->sut);
    throw;
  }
  if (!finished) {
    auto done = [](const std::atomic<std::size_t>& n, const cmd_list_of<A>& l) {
      return std::to_string(n.load()) + " of " + std::to_string(l.size()) + " returned";
    };
    throw Parallel_timeout("the commands did not return within " + std::to_string(limit.count()) +
                           " ms (prefix: " + done(st->prefix_done, st->prefix) +
                           ", left: " + done(st->left_done, st->left) +
                           ", right: " + done(st->right_done, st->right) +
                           "); their threads were abandoned and the system was not cleaned up");
  }
  a.cleanup(st->sut);
  observation<typename A::cmd> out;
  out.prefix = std::move(st->prefix_obs);
  out.left = std::move(st->left_obs);
  out.right = std::move(st->right_obs);
  return out;
}

template <class A>
std::string failure_message(const A& a, const observation<typename A::cmd>& o, std::int64_t run,
                            std::int64_t repeat) {
  auto show = [&a](const std::pair<typename A::cmd, res>& p) {
    return a.show_cmd(p.first) + " : " + show_res(p.second);
  };
  std::string m = "Results observed in the parallel run:\n\n";
  m += Util::print_triple_vertical(show, o.prefix, o.left, o.right);
  m += "\nno interleaving of the two columns explains these results (run " + std::to_string(run) +
       " of " + std::to_string(repeat) + " of this triple)";
  if (const std::string replay = STM::detail::replay_line(QCheck_base_runner::seed());
      !replay.empty()) {
    m += "\n" + replay;
  }
  return m;
}

template <class A>
QCheck::Shrink::shrinker<triple_of<A>> thorough_triple_shrinker(
    const A& a, QCheck::Shrink::shrinker<triple_of<A>> standard) {
  using triple = triple_of<A>;
  using cmd_list = cmd_list_of<A>;
  using cmd = typename A::cmd;
  using state = typename A::state;
  return [a, standard = std::move(standard)](const triple& t) -> QCheck::Iter::iter<triple> {
    return [a, standard, t](QCheck::Iter::consumer<triple> k) {
      if (!standard(t)(k)) return false;
      const std::array<const cmd_list*, 3> lists{&std::get<0>(t), &std::get<1>(t), &std::get<2>(t)};
      const state& init = a.init();
      // The triple with list `which` replaced by `l`, when it is valid.
      auto offer = [&](std::size_t which, const cmd_list& l) {
        const cmd_list& p = which == 0 ? l : *lists[0];
        const cmd_list& x = which == 1 ? l : *lists[1];
        const cmd_list& y = which == 2 ? l : *lists[2];
        if (!all_interleavings_ok(a, p, x, y, init)) return true;
        return k(triple(p, x, y));
      };
      for (std::size_t which = 0; which < 3; ++which) {
        if (!Internal::thorough_removals<cmd>(*lists[which],
                                              [&](const cmd_list& l) { return offer(which, l); }))
          return false;
      }
      if (!a.shrinks_at(init)) return true;
      state spawn = init;
      for (const cmd& c : *lists[0]) a.step(c, spawn);
      for (std::size_t which = 0; which < 3; ++which) {
        // The state before each command of the list.
        std::vector<state> before;
        before.reserve(lists[which]->size());
        state current = which == 0 ? init : spawn;
        for (const cmd& c : *lists[which]) {
          before.push_back(current);
          a.step(c, current);
        }
        auto elem_at = [&a, &before](std::size_t n, const cmd& c) {
          return a.shrink_at(c, before[n]);
        };
        if (!Internal::thorough_pair_shrinks<cmd>(
                elem_at, *lists[which], [&](const cmd_list& l) { return offer(which, l); }))
          return false;
      }
      return true;
    };
  };
}

template <class A>
bool parallel_prop(const A& a, const triple_of<A>& t, const parallel_options& opts) {
  const typename A::state& init = a.init();
  QCheck2::assume(all_interleavings_ok(a, std::get<0>(t), std::get<1>(t), std::get<2>(t), init));
  for (std::int64_t k = 1; k <= opts.repeat; ++k) {
    observation<typename A::cmd> o = run_triple(a, t, opts.time_limit);
    if (!check_obs(a, o.prefix, o.left, o.right, init)) {
      QCheck2::Test::fail_report(failure_message(a, o, k, opts.repeat));
    }
  }
  return true;
}

}  // namespace STM::Internal::walk
