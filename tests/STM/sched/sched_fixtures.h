// Small systems for the controlled mode's tests: a lock taken twice by one
// thread, a one-shot signal whose waiter can miss the wake-up, and a counter
// whose switch points change from run to run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "STM/sched.h"

namespace Fixtures {

/// A spec of unit commands over a system `Sys` with the model "nothing":
/// every command returns (); only deadlocks and crashes fail.
template <class Sys, class... Cmds>
struct Unit_spec {
  using cmd = std::variant<Cmds...>;
  using state = int;
  using sut = std::unique_ptr<Sys>;
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<Cmds>(1)...}, show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    return std::visit([](const auto& x) { return std::string(x.name); }, c);
  }
  static state next_state(const cmd&, const state& s) { return s; }
  static sut init_sut() { return std::make_unique<Sys>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    std::visit([&](const auto& x) { x.apply(*s); }, c);
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd&, const state&, const STM::res& r) {
    return r == STM::value(STM::unit, Values::unit{});
  }
};

/// `add_twice` takes the lock, then calls `add`, which takes it again.
struct Reentrant {
  STM::sched::mutex m{"the lock"};
  std::int64_t v = 0;
  void add() {
    std::lock_guard<STM::sched::mutex> l(m);
    ++v;
  }
  void add_twice() {
    std::lock_guard<STM::sched::mutex> l(m);
    add();
  }
};
struct add {
  static constexpr const char* name = "add sut";
  void apply(Reentrant& r) const { r.add(); }
};
struct add_twice {
  static constexpr const char* name = "add_twice sut";
  void apply(Reentrant& r) const { r.add_twice(); }
};
using Reentrant_spec = Unit_spec<Reentrant, add, add_twice>;

/// A one-shot signal. The faulty waiter reads the flag before taking the
/// lock and waits without a predicate: a signal between the two is lost and
/// the waiter sleeps for ever.
template <bool Faulty>
struct Signal {
  STM::sched::mutex m;
  STM::sched::condition_variable cv{"done"};
  STM::sched::atomic<bool> done{false};
  void wait() {
    if constexpr (Faulty) {
      if (done.load()) return;
      std::unique_lock<STM::sched::mutex> l(m);
      cv.wait(l);
    } else {
      std::unique_lock<STM::sched::mutex> l(m);
      cv.wait(l, [&] { return done.load(); });
    }
  }
  void fire() {
    std::lock_guard<STM::sched::mutex> l(m);
    done.store(true);
    cv.notify_all();
  }
};
template <bool Faulty>
struct wait_signal {
  static constexpr const char* name = "wait sut";
  void apply(Signal<Faulty>& s) const { s.wait(); }
};
template <bool Faulty>
struct fire {
  static constexpr const char* name = "fire sut";
  void apply(Signal<Faulty>& s) const { s.fire(); }
};
template <bool Faulty>
using Signal_spec = Unit_spec<Signal<Faulty>, wait_signal<Faulty>, fire<Faulty>>;

/// Systems made so far: a source of change outside the primitives.
inline std::atomic<std::int64_t> made{0};

/// The bounded counter of examples/controlled whose increment passes a yield
/// point labelled with the number of the system: no two runs pass the same
/// switch points.
struct Drifting {
  STM::sched::atomic<std::int64_t> v{0};
  std::string label = std::to_string(made.fetch_add(1));
  static constexpr std::int64_t bound = 2;
  bool incr() {
    STM::sched::yield_point(label);
    if (v.load() >= bound) return false;
    v.fetch_add(1);
    return true;
  }
  std::int64_t get() const { return v.load(); }
};

}  // namespace Fixtures
