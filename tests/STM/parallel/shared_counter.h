// A counter shared by threads, for the parallel test's own tests: an
// increment that is either atomic or a read, a pause, then a write (a lost
// update whenever two increments overlap), commands that throw from `run`
// or block until released, and system hooks that throw or count.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "values/result.h"
#include "values/unit.h"

namespace Shared {

enum class op : char {
  incr,       ///< adds one
  get,        ///< reads the counter; the model's value is expected
  raise,      ///< `run` throws Failure("raised")
  raise_int,  ///< `run` throws a plain int, an exception that is not one of ours
  block,      ///< waits until the gate opens
  bad_get,    ///< reads the counter plus 100: never what the model expects
};

struct cmd {
  op o = op::incr;
};

inline std::string show(const cmd& c) {
  switch (c.o) {
    case op::incr:
      return "incr";
    case op::get:
      return "get";
    case op::raise:
      return "raise";
    case op::raise_int:
      return "raise_int";
    case op::block:
      return "block";
    case op::bad_get:
      return "bad_get";
  }
  return "?";
}

/// How the system behaves.
enum class kind : char {
  atomic,  ///< increments are atomic: every observation is explained
  racy,    ///< an increment reads, pauses, then writes: increments get lost
};

/// Process-wide knobs and counters of the fixture, reset by each test.
struct hooks {
  std::atomic<int> created{0}, cleaned{0};
  std::atomic<bool> init_throws{false}, cleanup_throws{false};
  /// Closed: a `block` command waits until it is opened.
  std::atomic<bool> gate_open{true};
  /// `block` commands waiting now.
  std::atomic<int> blocked{0};
};
inline hooks hook;

inline void reset_hooks() {
  hook.created = 0;
  hook.cleaned = 0;
  hook.init_throws = false;
  hook.cleanup_throws = false;
  hook.gate_open = true;
}

struct counter {
  std::atomic<std::int64_t> value{0};
};

/// The specification: commands drawn from `Cmds` (a list of op values).
template <kind K, op... Cmds>
struct spec {
  using cmd = Shared::cmd;
  using state = std::int64_t;
  using sut = std::unique_ptr<counter>;

  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::oneofl<cmd>({cmd{Cmds}...}),
                             QCheck::Print::string_of<cmd>(show));
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) { return show(c); }
  static state next_state(const cmd& c, const state& n) { return c.o == op::incr ? n + 1 : n; }
  static sut init_sut() {
    if (hook.init_throws) throw Exn::Failure("no counter today");
    ++hook.created;
    return std::make_unique<counter>();
  }
  static void cleanup(sut&) {
    ++hook.cleaned;
    if (hook.cleanup_throws) throw Exn::Failure("cleanup failed");
  }
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    switch (c.o) {
      case op::incr:
        if constexpr (K == kind::atomic) {
          s->value.fetch_add(1);
        } else {
          const std::int64_t v = s->value.load(std::memory_order_relaxed);
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          s->value.store(v + 1, std::memory_order_relaxed);
        }
        return STM::res(STM::unit, Values::unit{});
      case op::get:
        return STM::res(STM::int_, s->value.load());
      case op::raise:
        throw Exn::Failure("raised");
      case op::raise_int:
        throw 42;
      case op::block:
        ++hook.blocked;
        while (!hook.gate_open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --hook.blocked;
        return STM::res(STM::unit, Values::unit{});
      case op::bad_get:
        return STM::res(STM::int_, s->value.load() + 100);
    }
    return STM::res(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    switch (c.o) {
      case op::get:
      case op::bad_get: {
        const std::int64_t* v = r.get<std::int64_t>(STM::int_);
        return v != nullptr && *v == n;
      }
      case op::raise:
      case op::raise_int: {
        // The thrown exception, recorded as the command's result.
        const Exn::value* e = r.get<Exn::value>(STM::exn);
        return e != nullptr && (c.o == op::raise_int || e->is<Exn::Failure>());
      }
      default:
        return true;
    }
  }
};

/// How many times `word` stands in `text` (a counter-example's commands).
inline std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

using atomic_spec = spec<kind::atomic, op::incr, op::get>;
using racy_spec = spec<kind::racy, op::incr, op::get>;
using raising_spec = spec<kind::atomic, op::incr, op::get, op::raise, op::raise_int>;
using wrong_spec = spec<kind::atomic, op::incr, op::bad_get, op::raise, op::raise_int>;
using blocking_spec = spec<kind::atomic, op::incr, op::block>;

static_assert(STM::Spec<atomic_spec>);

}  // namespace Shared

// Every spec draws its commands from a fixed list, whatever the state.
template <Shared::kind K, Shared::op... Cmds>
inline constexpr bool STM::arb_cmd_ignores_state<Shared::spec<K, Cmds...>> = true;
