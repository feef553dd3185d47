// One specification for both maps: put, get and add on two keys, against a
// model that holds, for each key, its value or nothing until it is written.
// Two keys are few enough that two threads' commands collide on one often.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"

template <class Map>
struct Map_spec {
  /// The keys the commands use, each the place of its name in `name`.
  enum class key : unsigned char { a, b };
  static const std::string& name(key k) {
    static const std::array<std::string, 2> names = {"a", "b"};
    return names[static_cast<std::size_t>(k)];
  }

  struct put {
    key k;
    std::int64_t value;
  };
  struct get {
    key k;
  };
  struct add {
    key k;
    std::int64_t delta;
  };
  using cmd = std::variant<put, get, add>;
  /// The value of each key, by its place.
  using state = std::array<std::optional<std::int64_t>, 2>;
  using sut = std::unique_ptr<Map>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    // A key is drawn as its place and shrinks towards the first one.
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<put>(1, STM::Arb::int_range(0, 1), STM::Arb::int_range(0, 9)),
         STM::command_case<get>(2, STM::Arb::int_range(0, 1)),
         STM::command_case<add>(2, STM::Arb::int_range(0, 1), STM::Arb::int_range(1, 3))},
        show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) return show("put", p->k, &p->value);
    if (const add* a = std::get_if<add>(&c)) return show("add", a->k, &a->delta);
    return show("get", std::get<get>(c).k, nullptr);
  }
  /// `op "key"`, then the argument when there is one: put "a" 3.
  static std::string show(const char* op, key k, const std::int64_t* arg) {
    std::string s = op;
    s += " \"";
    s += name(k);
    s += '"';
    if (arg != nullptr) {
      s += ' ';
      s += std::to_string(*arg);
    }
    return s;
  }
  static std::optional<std::int64_t>& value(state& s, key k) {
    return s[static_cast<std::size_t>(k)];
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const put* p = std::get_if<put>(&c)) value(next, p->k) = p->value;
    if (const add* a = std::get_if<add>(&c)) {
      value(next, a->k) = value(next, a->k).value_or(0) + a->delta;
    }
    return next;
  }
  static sut init_sut() { return std::make_unique<Map>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& m) {
    if (const put* p = std::get_if<put>(&c)) m->put(name(p->k), p->value);
    if (const add* a = std::get_if<add>(&c)) m->add(name(a->k), a->delta);
    if (const get* g = std::get_if<get>(&c)) return STM::value(found(), m->get(name(g->k)));
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    const get* g = std::get_if<get>(&c);
    return g == nullptr || r == STM::value(found(), s[static_cast<std::size_t>(g->k)]);
  }
  /// Built once and shared by every result.
  static const STM::rtype_show<std::optional<std::int64_t>>& found() {
    static const auto show = STM::option(STM::int_);
    return show;
  }
};
