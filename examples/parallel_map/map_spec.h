// One specification for both maps: put, get and add on two keys, against a
// model that is an association list of the keys written, in the order of
// their first write (two keys: a search is shorter than a tree).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "qcheck/print.h"

template <class Map>
struct Map_spec {
  struct put {
    std::string key;
    std::int64_t value;
  };
  struct get {
    std::string key;
  };
  struct add {
    std::string key;
    std::int64_t delta;
  };
  using cmd = std::variant<put, get, add>;
  using state = std::vector<std::pair<std::string, std::int64_t>>;
  using sut = std::unique_ptr<Map>;

  static QCheck::arbitrary<std::string> arb_key() {
    return STM::Arb::element_of<std::string>({"a", "b"}, QCheck::Print::string);
  }
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<put>(1, arb_key(), STM::Arb::int_range(0, 9)),
                            STM::command_case<get>(2, arb_key()),
                            STM::command_case<add>(2, arb_key(), STM::Arb::int_range(1, 3))},
                           show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) {
      return "put \"" + p->key + "\" " + std::to_string(p->value);
    }
    if (const add* a = std::get_if<add>(&c)) {
      return "add \"" + a->key + "\" " + std::to_string(a->delta);
    }
    return "get \"" + std::get<get>(c).key + "\"";
  }
  // Where `key` is in `s`, or `s.size()`: a key is in the list at most once.
  static std::size_t position(const state& s, const std::string& key) {
    std::size_t i = 0;
    while (i < s.size() && s[i].first != key) ++i;
    return i;
  }
  // The entry of `key` in `s`, added with 0 when absent.
  static std::int64_t& entry(state& s, const std::string& key) {
    const std::size_t i = position(s, key);
    if (i == s.size()) s.emplace_back(key, 0);
    return s[i].second;
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const put* p = std::get_if<put>(&c)) entry(next, p->key) = p->value;
    if (const add* a = std::get_if<add>(&c)) entry(next, a->key) += a->delta;
    return next;
  }
  static sut init_sut() { return std::make_unique<Map>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& m) {
    if (const put* p = std::get_if<put>(&c)) m->put(p->key, p->value);
    if (const add* a = std::get_if<add>(&c)) m->add(a->key, a->delta);
    if (const get* g = std::get_if<get>(&c)) return STM::value(found(), m->get(g->key));
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    const get* g = std::get_if<get>(&c);
    if (g == nullptr) return true;
    const std::size_t i = position(s, g->key);
    return r == STM::value(found(),
                           i == s.size() ? std::nullopt : std::optional<std::int64_t>(s[i].second));
  }
  /// Built once and shared by every result.
  static const STM::rtype_show<std::optional<std::int64_t>>& found() {
    static const auto show = STM::option(STM::int_);
    return show;
  }
};
