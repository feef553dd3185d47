// The pieces of the parallel test over an access (see "triple_walks.h"): one
// run of a triple on two threads and the thorough shrinker of triples.
//
// Besides what the triple walks need, the access gives:
//   A::sut, a.make_sut() -> A::sut   a fresh system (`init_sut`)
//   a.cleanup(sut)
//   a.run(c, sut) -> res             an exception propagates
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

#include "STM/detail/thorough_shrink.h"
#include "STM/detail/triple_run.h"
#include "STM/parallel.h"
#include "STM/res.h"
#include "exn/exn.h"
#include "qcheck/iter.h"
#include "qcheck/shrink.h"
#include "triple_walks.h"
#include "two_threads.h"
#include "values/function.h"

namespace STM::Internal::walk {

/// One run of `t`: a fresh system, the prefix then the two lists on two
/// threads, then `cleanup`. An exception escaping `run` becomes the
/// command's result, an `STM::exn` value. `Parallel_timeout` when the
/// commands did not finish within `limit` (the system is then abandoned with
/// the threads).
template <class A>
STM::detail::observation<typename A::cmd> run_triple(const A& a, const triple_of<A>& t,
                                                     std::chrono::milliseconds limit);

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
STM::detail::observation<typename A::cmd> run_triple(const A& a, const triple_of<A>& t,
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
  STM::detail::observation<typename A::cmd> out;
  out.prefix = std::move(st->prefix_obs);
  out.left = std::move(st->left_obs);
  out.right = std::move(st->right_obs);
  return out;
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
        if (!a.interleavings_ok(p, x, y, init)) return true;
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

}  // namespace STM::Internal::walk
