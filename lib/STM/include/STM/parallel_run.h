// Running one triple on two threads, the failure message, and the parallel
// property and test (definitions of what "STM/parallel_test.h" declares).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "STM/internal.h"
#include "STM/parallel_test.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "qcheck/failure.h"
#include "qcheck/runner.h"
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

/// The replay line of a failure message: the program with the seed of the
/// run when the runner was given one, otherwise how to find it.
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
/// command with its result, and how to replay.
template <Spec S>
std::string failure_message(const observation<S>& o, std::int64_t run, std::int64_t repeat) {
  auto show = [](const typename Internal::Make<S>::observed& p) {
    return S::show_cmd(p.first) + " : " + show_res(p.second);
  };
  std::string m = "Results observed in the parallel run:\n\n";
  m += Util::print_triple_vertical(show, o.prefix, o.left, o.right);
  m += "\nno interleaving of the two columns explains these results (run " + std::to_string(run) +
       " of " + std::to_string(repeat) + " of this triple)\n";
  m += replay_line(QCheck_base_runner::seed());
  return m;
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
  return QCheck::Test::make(
      count, std::move(name), M::arb_cmds_triple(opts.seq_len, opts.par_len),
      [opts](const typename M::triple& t) { return parallel_prop<S>(t, opts); });
}

}  // namespace STM
