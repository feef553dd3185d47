// A small specification for the engine's tests: a counter that commands add
// to and read, a command whose precondition needs the counter large enough,
// a command whose model step throws, and a flag that makes any command's
// postcondition fail. Every call into the specification is counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "values/unit.h"

namespace Counter {

enum class op : char {
  add,   ///< adds n; always allowed
  get,   ///< reads the counter; its result must equal the model's
  boom,  ///< does nothing on the system; the model step throws Failure("boom")
  need,  ///< does nothing; allowed only while the counter is at least n
};

struct cmd {
  op o = op::add;
  std::int64_t n = 0;
  bool bad = false;  ///< the postcondition of this command is false
  friend bool operator==(const cmd&, const cmd&) = default;
};

inline cmd add(std::int64_t n) {
  return {op::add, n, false};
}
inline cmd get() {
  return {op::get, 0, false};
}
inline cmd boom() {
  return {op::boom, 0, false};
}
inline cmd need(std::int64_t n) {
  return {op::need, n, false};
}
inline cmd bad(cmd c) {
  c.bad = true;
  return c;
}

inline std::string show(const cmd& c) {
  std::string t;
  switch (c.o) {
    case op::add:
      t = "add " + std::to_string(c.n);
      break;
    case op::get:
      t = "get";
      break;
    case op::boom:
      t = "boom";
      break;
    case op::need:
      t = "need " + std::to_string(c.n);
      break;
  }
  return c.bad ? t + "!" : t;
}

/// Calls into the specification since the last reset.
struct calls {
  int arb_cmd = 0, next_state = 0, precond = 0, run = 0, postcond = 0, init_sut = 0, cleanup = 0;
  int total() const { return arb_cmd + next_state + precond + run + postcond + init_sut + cleanup; }
};
inline calls counted;
/// The model's judgements and steps in call order: "pre c", "post c", "next c".
inline std::vector<std::string> trail;
inline void reset_counts() {
  counted = calls{};
  trail.clear();
}

/// A model state without ==, hash or order: the engine cannot recognise a
/// state it met before.
struct opaque {
  std::int64_t v = 0;
};

inline std::int64_t value(std::int64_t s) {
  return s;
}
inline std::int64_t value(const opaque& s) {
  return s.v;
}
template <class State>
State make_state(std::int64_t v) {
  return State{v};
}

/// How `arb_cmd` draws the argument of `need`: within the counter, or up to
/// two beyond it.
enum class draws { careful, sloppy };

/// The command shrinker: a positive n first becomes 0, then n - 1 (when that
/// differs from 0).
inline QCheck::Iter::iter<cmd> shrink_cmd(const cmd& c) {
  std::vector<cmd> out;
  if (c.n > 0) {
    out.push_back(cmd{c.o, 0, c.bad});
    if (c.n > 1) out.push_back(cmd{c.o, c.n - 1, c.bad});
  }
  return QCheck::Iter::of_vector(std::move(out));
}

/// Commands for the model value `v`: add -1 .. 3, get, boom (rarely), need.
inline QCheck::arbitrary<cmd> arb_for(std::int64_t v, draws d, bool shrinks) {
  namespace Gen = QCheck::Gen;
  Gen::gen<std::int64_t> need_arg =
      d == draws::careful ? Gen::map([v](std::int64_t k) { return v - k; }, Gen::int_bound(2))
                          : Gen::map([v](std::int64_t k) { return v - 2 + k; }, Gen::int_bound(4));
  Gen::gen<cmd> g = Gen::frequency<cmd>({
      {4, Gen::map(add, Gen::int_range(-1, 3))},
      {2, Gen::pure(get())},
      {1, Gen::pure(boom())},
      {3, Gen::map(need, need_arg)},
  });
  std::optional<QCheck::Shrink::shrinker<cmd>> shrinker;
  if (shrinks) shrinker = QCheck::Shrink::shrinker<cmd>(shrink_cmd);
  return QCheck::make<cmd>(std::move(g), QCheck::Print::string_of<cmd>(show), std::move(shrinker));
}

struct sut {
  std::int64_t value = 0;
};

/// The specification, by how `need` is drawn, whether commands shrink, and
/// the model state type (`std::int64_t` or `opaque`).
template <draws D = draws::careful, bool Shrinks = true, class State = std::int64_t>
struct spec {
  using cmd = Counter::cmd;
  using state = State;
  using sut = Counter::sut;

  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    ++counted.arb_cmd;
    return arb_for(value(s), D, Shrinks);
  }
  static state init_state() { return make_state<State>(0); }
  static std::string show_cmd(const cmd& c) { return show(c); }
  static state next_state(const cmd& c, const state& s) {
    ++counted.next_state;
    trail.push_back("next " + show(c));
    if (c.o == op::boom) throw Exn::Failure("boom");
    return c.o == op::add ? make_state<State>(value(s) + c.n) : s;
  }
  static sut init_sut() {
    ++counted.init_sut;
    return sut{};
  }
  static void cleanup(sut&) { ++counted.cleanup; }
  static bool precond(const cmd& c, const state& s) {
    ++counted.precond;
    trail.push_back("pre " + show(c));
    return c.o != op::need || value(s) >= c.n;
  }
  static STM::res run(const cmd& c, sut& x) {
    ++counted.run;
    if (c.o == op::add) x.value += c.n;
    if (c.o == op::get) return STM::res(STM::int_, x.value);
    return STM::res(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& before, const STM::res& r) {
    ++counted.postcond;
    trail.push_back("post " + show(c));
    if (c.bad) return false;
    if (c.o != op::get) return true;
    const std::int64_t* got = r.get<std::int64_t>(STM::int_);
    return got != nullptr && *got == value(before);
  }
};

using careful = spec<>;
using sloppy = spec<draws::sloppy>;
using no_shrink = spec<draws::careful, false>;
using opaque_spec = spec<draws::careful, true, opaque>;

static_assert(STM::Spec<careful> && STM::Spec<opaque_spec>);

/// The observed pair of `c` with the result `r` (a get) or unit.
inline std::pair<cmd, STM::res> obs(const cmd& c, std::int64_t r = 0) {
  if (c.o == op::get) return {c, STM::res(STM::int_, r)};
  return {c, STM::res(STM::unit, Values::unit{})};
}

}  // namespace Counter
