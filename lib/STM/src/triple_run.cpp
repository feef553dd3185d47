// One run of a triple on two threads over the table of a specification, and
// the message of a run no interleaving explains.
#include "STM/detail/triple_run.h"

#include <errno.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "STM/res.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "qcheck/seed.h"
#include "run_messages.h"
#include "triple_access.h"
#include "triple_walks.h"
#include "two_threads.h"
#include "util/vertical.h"

// The run of a triple over an access (see "triple_walks.h"), which gives,
// besides what the triple walks need:
//   A::sut, a.make_sut() -> A::sut   a fresh system (`init_sut`)
//   a.cleanup(sut)
//   a.run(c, sut) -> res             an exception propagates
// The workers of a run hold a copy of the access, so that an abandoned run
// owns everything it touches.
namespace STM::Internal::walk {

/// One run of `t`: a fresh system, the prefix then the two lists on two
/// threads, then `cleanup`. An exception escaping `run` becomes the
/// command's result, an `STM::exn` value. `Parallel_timeout` when the
/// commands did not finish within `limit` (the system is then abandoned with
/// the threads).
template <class A>
STM::detail::observation<typename A::cmd> run_triple(const A& a, const triple_of<A>& t,
                                                     std::chrono::milliseconds limit);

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

}  // namespace STM::Internal::walk

namespace STM {

Parallel_timeout::Parallel_timeout(std::string message)
    : exception("STM.Parallel_timeout", {std::move(message)}) {}

}  // namespace STM

namespace STM::detail {
namespace {

/// The prefix's calls up to the first whose result breaks its
/// postcondition from the initial state, with the model state before that
/// call when the table shows states; nothing when every result of the
/// prefix holds. `next_state` failures propagate, as in the search.
struct prefix_failure {
  std::size_t failing;  // 1-based
  std::optional<std::string> state_before;
};
std::optional<prefix_failure> failing_prefix_call(const erased_spec& spec,
                                                  const erased_trace& prefix) {
  state_box s = state_box::initial(spec);
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto& [c, r] = prefix[i];
    if (!spec.postcond(c.get(), s.get(), r)) {
      prefix_failure f{i + 1, std::nullopt};
      if (spec.show_state != nullptr) f.state_before = spec.show_state(s.get());
      return f;
    }
    spec.step(c.get(), s.get());
  }
  return std::nullopt;
}

}  // namespace

erased_observation run_triple(const erased_spec& spec, const erased_triple& t,
                              std::chrono::milliseconds limit) {
  return Internal::walk::run_triple(erased_access(spec), t, limit);
}

std::optional<std::string> prefix_alone_message(const erased_spec& spec, const erased_trace& prefix,
                                                std::size_t later, const std::string& lists,
                                                const std::string& whole, const std::string& run) {
  const std::optional<prefix_failure> f = failing_prefix_call(spec, prefix);
  if (!f) return std::nullopt;
  // No interleaving is involved: the prefix, run alone on one thread,
  // already breaks the model.
  std::vector<std::pair<std::string, std::string>> calls;
  for (std::size_t i = 0; i < f->failing; ++i)
    calls.emplace_back(spec.show_cmd(prefix[i].first.get()), show_res(prefix[i].second));
  std::string m = "the prefix fails on its own, before " + lists + " run in parallel " + run +
                  "\n\n" + STM::failure_message(calls, f->failing, f->state_before);
  const std::size_t after = prefix.size() - f->failing + later;
  if (after > 0) {
    m += "\n" + std::to_string(after) + (after == 1 ? " later command" : " later commands") +
         " of " + whole + " ran too; " + (after == 1 ? "its result was" : "their results were") +
         " not judged\n";
  }
  // As the other messages, it ends without a newline unless a replay line follows.
  m.pop_back();
  return m;
}

std::string run_of(std::int64_t run, std::int64_t repeat, const std::string& whole) {
  return "(run " + std::to_string(run) + " of " + std::to_string(repeat) + " of " + whole + ")";
}

std::string with_replay_line(std::string m) {
  if (const std::string replay = QCheck_base_runner::replay_line(program_invocation_name);
      !replay.empty()) {
    m += "\n" + replay;
  }
  return m;
}

std::string failure_message(const erased_spec& spec, const erased_observation& o, std::int64_t run,
                            std::int64_t repeat) {
  std::string m;
  if (std::optional<std::string> alone =
          prefix_alone_message(spec, o.prefix, o.left.size() + o.right.size(), "the two lists",
                               "the triple", run_of(run, repeat, "this triple"))) {
    m = std::move(*alone);
  } else {
    auto show = [&spec](const std::pair<cmd_ref, res>& p) {
      return spec.show_cmd(p.first.get()) + " : " + show_res(p.second);
    };
    m = "Results observed in the parallel run:\n\n";
    m += Util::print_triple_vertical(show, o.prefix, o.left, o.right);
    m += "\nno interleaving of the two columns explains these results " +
         run_of(run, repeat, "this triple");
  }
  return with_replay_line(std::move(m));
}

}  // namespace STM::detail
