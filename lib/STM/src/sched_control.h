// The controlled scheduler: bodies run on threads of their own, one at a
// time, switching only at the operations of the instrumented primitives
// ("STM/sched.h"), where a chooser decides which thread goes on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "values/function.h"

#include "STM/detail/sched_hooks.h"

namespace STM::sched::detail {

/// One step of an interleaving: `thread` performed `op` (in its command
/// `command`, 0-based) and ran on to its next switch point.
struct step {
  int thread = 0;
  std::size_t command = 0;
  op_kind op = op_kind::start;
  /// The object, numbered within its kind by first use in the run (from 1);
  /// 0 for no object.
  int object = 0;
  /// The object's own name, when it has one.
  const char* name = nullptr;
  /// The label of a yield point.
  std::string label;
  /// Another thread could have gone on but was switched away from.
  bool preemption = false;
};

/// The same switch point: thread, command, operation and object.
bool same_switch_point(const step& a, const step& b);

/// A decision: which threads could go on, which one ran last (-1 at the
/// start), which one the chooser picked.
struct decision {
  std::uint32_t enabled = 0;
  int current = -1;
  int chosen = -1;
};

/// The choice a schedule makes when it says nothing: the thread that ran
/// last while it can go on, else the lowest that can.
int default_choice(std::uint32_t enabled, int current);
/// Whether picking `chosen` switches away from a thread that could go on.
bool is_preemption(const decision& d);

/// Decides, at each switch point, which of the enabled threads goes on.
class chooser {
 public:
  virtual ~chooser() = default;
  /// `index` counts the decisions of the run from 0; the answer must be in
  /// `enabled`.
  virtual int choose(std::size_t index, std::uint32_t enabled, int current) = 0;
};

/// What one thread was doing when a run ended.
struct thread_end {
  bool finished = false;
  /// The mutexes it holds, by number.
  std::vector<int> holds;
  std::vector<const char*> hold_names;
  /// When blocked: `op_kind::lock` (on mutex `object`) or `op_kind::wait`
  /// (on condition `object`); `op_kind::start` when not blocked.
  op_kind blocked_on = op_kind::start;
  int object = 0;
  const char* name = nullptr;
  /// The holder of the mutex it waits for, or -1.
  int holder = -1;
  std::size_t command = 0;
};

enum class run_end { finished, deadlock, timeout };

struct run_result {
  run_end end = run_end::finished;
  std::vector<step> trace;
  std::vector<decision> decisions;
  std::vector<thread_end> threads;
};

/// The settings of one run.
struct run_settings {
  /// A waiting thread may be woken without a notification.
  bool spurious_wakeups = false;
  std::chrono::milliseconds time_limit{2000};
};

/// Runs `bodies`, each on a new thread, one at a time under `choose`. A
/// body notes the command it starts with `begin_command`. When every
/// unfinished thread is blocked the run ends as a deadlock: each blocked
/// thread leaves its body with `run_aborted` thrown at its switch point (the
/// threads unwind one at a time), and the result says who holds and waits
/// for what. When the bodies have not finished within the time limit the run
/// ends as a timeout and the threads are abandoned: the bodies must own what
/// they touch. An exception escaping a body is lost: bodies catch their own.
run_result run_controlled(std::vector<std::function<void()>> bodies, chooser& choose,
                          const run_settings& settings);

/// Thrown at a switch point of a run that has ended, so that the thread
/// leaves its body. Not derived from std::exception.
struct run_aborted {};

/// Notes that the calling worker starts its command `i` (0-based).
void begin_command(std::size_t i) noexcept;
/// Whether the calling worker's run has ended early (deadlock or timeout).
bool aborted() noexcept;

/// A short text of a step's operation: "load counter", "lock mutex 2",
/// "yield \"after read\"".
std::string describe(const step& s);

}  // namespace STM::sched::detail
