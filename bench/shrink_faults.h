// Faults of our own for the shrink-quality benchmark, each a specification
// whose shortest failing sequence needs a known number of specific
// commands. Every specification is a template over the shrinking mode, so
// that the same fault runs under both shrinkers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "STM/spec.h"
#include "exn/exn.h"
#include "qcheck/iter.h"
#include "util/protect.h"
#include "values/result.h"

namespace Shrink_faults {

/// Longest generated sequence of every fault.
inline constexpr std::int64_t longest = 1000;

/// A counter that counts one too many once it has been incremented `K`
/// times (whatever came between): the shortest failure is K increments and
/// a read, K + 1 commands.
template <std::int64_t K, STM::shrinking M>
struct counter {
  struct incr {};
  struct decr {};
  struct reset {};
  struct get {};
  using cmd = std::variant<incr, decr, reset, get>;
  using state = std::int64_t;
  struct system {
    std::int64_t value = 0;
    std::int64_t increments = 0;
  };
  using sut = std::unique_ptr<system>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<incr>(4), STM::command_case<decr>(2),
                            STM::command_case<reset>(1), STM::command_case<get>(2)},
                           show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    static const char* const names[] = {"incr", "decr", "reset", "get"};
    return names[c.index()];
  }
  static state next_state(const cmd& c, const state& n) {
    switch (c.index()) {
      case 0:
        return n + 1;
      case 1:
        return n - 1;
      case 2:
        return 0;
      default:
        return n;
    }
  }
  static sut init_sut() { return std::make_unique<system>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& s) {
    switch (c.index()) {
      case 0:
        s->value += ++s->increments == K ? 2 : 1;
        break;
      case 1:
        --s->value;
        break;
      case 2:
        s->value = 0;
        break;
      default:
        return STM::value(STM::int_, s->value);
    }
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return c.index() != 3 || r == STM::value(STM::int_, n);
  }
};

/// A ring buffer of three slots whose write position wraps round to slot 1
/// instead of 0, so the first push after the wrap overwrites an element:
/// three pushes, a pop, a push and a pop that returns the wrong element.
template <STM::shrinking M>
struct queue {
  static constexpr std::size_t capacity = 3;
  struct push {
    std::int64_t x;
  };
  struct pop {};
  using cmd = std::variant<push, pop>;
  using state = std::vector<std::int64_t>;
  struct ring {
    std::int64_t slots[capacity] = {};
    std::size_t read = 0, write = 0, size = 0;
  };
  using sut = std::unique_ptr<ring>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<push>(3, STM::Arb::int_range(0, 9)), STM::command_case<pop>(2)},
        show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const push* p = std::get_if<push>(&c)) return "push " + std::to_string(p->x);
    return "pop";
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const push* p = std::get_if<push>(&c)) {
      if (next.size() < capacity) next.push_back(p->x);
    } else if (!next.empty()) {
      next.erase(next.begin());
    }
    return next;
  }
  static sut init_sut() { return std::make_unique<ring>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& q) {
    static const STM::rtype_show<std::optional<std::int64_t>> int_option = STM::option(STM::int_);
    if (const push* p = std::get_if<push>(&c)) {
      if (q->size == capacity) return STM::value(STM::bool_, false);
      q->slots[q->write] = p->x;
      q->write = q->write + 1 == capacity ? 1 : q->write + 1;
      ++q->size;
      return STM::value(STM::bool_, true);
    }
    if (q->size == 0) return STM::value(int_option, std::optional<std::int64_t>());
    const std::int64_t x = q->slots[q->read];
    q->read = (q->read + 1) % capacity;
    --q->size;
    return STM::value(int_option, std::optional<std::int64_t>(x));
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (std::holds_alternative<push>(c)) return r == STM::value(STM::bool_, s.size() < capacity);
    const std::optional<std::int64_t> oldest =
        s.empty() ? std::nullopt : std::optional<std::int64_t>(s.front());
    return r == STM::value(STM::option(STM::int_), oldest);
  }
};

/// A set of keys 0 .. 9 in a hash table of two buckets that grows to four
/// at the fourth key, after which `remove` still looks in the bucket of the
/// old table: four puts and the removal of a key that moved.
template <STM::shrinking M>
struct hash_set {
  struct put {
    std::int64_t k;
  };
  struct remove {
    std::int64_t k;
  };
  using cmd = std::variant<put, remove>;
  using state = std::vector<std::int64_t>;  // the keys, in insertion order
  struct table {
    std::vector<std::vector<std::int64_t>> buckets = std::vector<std::vector<std::int64_t>>(2);
    std::size_t count = 0;
    std::size_t lookup_buckets = 2;  // not updated by the rehash: the fault
  };
  using sut = std::unique_ptr<table>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<put>(3, STM::Arb::int_range(0, 9)),
                            STM::command_case<remove>(1, STM::Arb::int_range(0, 9))},
                           show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) return "put " + std::to_string(p->k);
    return "remove " + std::to_string(std::get<remove>(c).k);
  }
  static bool holds(const state& s, std::int64_t k) {
    for (std::int64_t x : s)
      if (x == k) return true;
    return false;
  }
  static state next_state(const cmd& c, const state& s) {
    state next;
    if (const put* p = std::get_if<put>(&c)) {
      next = s;
      if (!holds(s, p->k)) next.push_back(p->k);
      return next;
    }
    for (std::int64_t x : s)
      if (x != std::get<remove>(c).k) next.push_back(x);
    return next;
  }
  static sut init_sut() { return std::make_unique<table>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& t) {
    auto bucket = [&](std::int64_t k, std::size_t n) -> std::vector<std::int64_t>& {
      return t->buckets[static_cast<std::size_t>(k) % n];
    };
    if (const put* p = std::get_if<put>(&c)) {
      std::vector<std::int64_t>& b = bucket(p->k, t->buckets.size());
      for (std::int64_t x : b)
        if (x == p->k) return STM::value(STM::unit, Values::unit{});
      b.push_back(p->k);
      if (++t->count == 4 && t->buckets.size() == 2) {
        std::vector<std::vector<std::int64_t>> old = std::move(t->buckets);
        t->buckets.assign(4, {});
        for (const auto& ob : old)
          for (std::int64_t x : ob) bucket(x, 4).push_back(x);
      }
      return STM::value(STM::unit, Values::unit{});
    }
    const std::int64_t k = std::get<remove>(c).k;
    std::vector<std::int64_t>& b = bucket(k, t->lookup_buckets);
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (b[i] == k) {
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(i));
        --t->count;
        return STM::value(STM::bool_, true);
      }
    }
    return STM::value(STM::bool_, false);
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (std::holds_alternative<put>(c)) return true;
    return r == STM::value(STM::bool_, holds(s, std::get<remove>(c).k));
  }
};

/// A directed graph of vertices 0 .. 9 whose `check_path` always raises
/// Not_found: a vertex added and a path asked from it, two commands. An
/// edge shrinks to the vertex it starts from, so that the canonical form
/// is "add_vertex 0; check_path 0 0".
template <STM::shrinking M>
struct graph {
  struct add_vertex {
    std::int64_t v;
  };
  struct add_edge {
    std::int64_t a, b;
  };
  struct check_path {
    std::int64_t a, b;
  };
  using cmd = std::variant<add_vertex, add_edge, check_path>;
  struct state {
    std::vector<std::int64_t> vertices;
    std::vector<std::pair<std::int64_t, std::int64_t>> edges;
  };
  using sut = std::unique_ptr<state>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = [] {
      const QCheck::arbitrary<std::int64_t> vertex = STM::Arb::int_range(0, 9);
      QCheck::arbitrary<cmd> fields = STM::commands<cmd>(
          {STM::command_case<add_vertex>(2, vertex), STM::command_case<add_edge>(2, vertex, vertex),
           STM::command_case<check_path>(1, vertex, vertex)},
          show_cmd);
      // An edge first offers the vertex it starts from: an earlier kind.
      QCheck::Shrink::shrinker<cmd> by_fields = *fields.shrink;
      fields.shrink = [by_fields](const cmd& c) -> QCheck::Iter::iter<cmd> {
        const add_edge* e = std::get_if<add_edge>(&c);
        if (e == nullptr) return by_fields(c);
        return QCheck::Iter::append(QCheck::Iter::return_(cmd(add_vertex{e->a})), by_fields(c));
      };
      return fields;
    }();
    return arb;
  }
  static const state& init_state() {
    static const state empty;
    return empty;
  }
  static std::string show_cmd(const cmd& c) {
    if (const add_vertex* v = std::get_if<add_vertex>(&c)) {
      return "add_vertex " + std::to_string(v->v);
    }
    if (const add_edge* e = std::get_if<add_edge>(&c)) {
      return "add_edge " + std::to_string(e->a) + " " + std::to_string(e->b);
    }
    const check_path& p = std::get<check_path>(c);
    return "check_path " + std::to_string(p.a) + " " + std::to_string(p.b);
  }
  static bool is_vertex(const state& s, std::int64_t v) {
    for (std::int64_t x : s.vertices)
      if (x == v) return true;
    return false;
  }
  static bool reaches(const state& s, std::int64_t a, std::int64_t b) {
    std::vector<std::int64_t> seen = {a}, todo = {a};
    while (!todo.empty()) {
      const std::int64_t x = todo.back();
      todo.pop_back();
      if (x == b) return true;
      for (const auto& [from, to] : s.edges) {
        bool known = false;
        for (std::int64_t y : seen) known = known || y == to;
        if (from == x && !known) {
          seen.push_back(to);
          todo.push_back(to);
        }
      }
    }
    return false;
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const add_vertex* v = std::get_if<add_vertex>(&c)) {
      if (!is_vertex(s, v->v)) next.vertices.push_back(v->v);
    } else if (const add_edge* e = std::get_if<add_edge>(&c)) {
      next.edges.emplace_back(e->a, e->b);
    }
    return next;
  }
  static sut init_sut() { return std::make_unique<state>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) {
    if (std::holds_alternative<add_vertex>(c)) return true;
    if (const add_edge* e = std::get_if<add_edge>(&c)) {
      return is_vertex(s, e->a) && is_vertex(s, e->b);
    }
    return is_vertex(s, std::get<check_path>(c).a);
  }
  static STM::res run(const cmd& c, sut& g) {
    static const STM::rtype_show<Values::result<bool, Exn::value>> outcome =
        STM::result(STM::bool_, STM::exn);
    if (std::holds_alternative<check_path>(c)) {
      return STM::value(outcome, Util::protect([]() -> bool { throw Exn::Not_found(); }));
    }
    *g = next_state(c, *g);
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    const check_path* p = std::get_if<check_path>(&c);
    if (p == nullptr) return true;
    static const STM::rtype_show<Values::result<bool, Exn::value>> outcome =
        STM::result(STM::bool_, STM::exn);
    return r == STM::value(outcome, Values::result<bool, Exn::value>::ok(reaches(s, p->a, p->b)));
  }
};

/// A tally of steps of +3 and -1 that never goes below 0, whose `get`
/// misreads the value 11: the shortest failure is four steps up, one down
/// and a read, 6 commands. A longer failing sequence holds more steps whose
/// sum is the same; one up and three down cancel out only together, so a
/// sequence can shrink only by removing such a block at once.
template <STM::shrinking M>
struct steps {
  struct up {};
  struct down {};
  struct get {};
  using cmd = std::variant<up, down, get>;
  using state = std::int64_t;
  using sut = std::unique_ptr<std::int64_t>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<up>(1), STM::command_case<down>(3), STM::command_case<get>(1)},
        show_cmd);
    return arb;
  }
  static state init_state() { return 0; }
  static std::string show_cmd(const cmd& c) {
    static const char* const names[] = {"up", "down", "get"};
    return names[c.index()];
  }
  static state next_state(const cmd& c, const state& n) {
    if (std::holds_alternative<up>(c)) return n + 3;
    if (std::holds_alternative<down>(c)) return n - 1;
    return n;
  }
  static sut init_sut() { return std::make_unique<std::int64_t>(0); }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& n) {
    return !std::holds_alternative<down>(c) || n > 0;
  }
  static STM::res run(const cmd& c, sut& n) {
    if (std::holds_alternative<get>(c)) return STM::value(STM::int_, *n == 11 ? 12 : *n);
    *n = next_state(c, *n);
    return STM::value(STM::unit, Values::unit{});
  }
  static bool postcond(const cmd& c, const state& n, const STM::res& r) {
    return !std::holds_alternative<get>(c) || r == STM::value(STM::int_, n);
  }
};

/// A list of values 0 .. 9 read by index (`get i`, for an index below the
/// length), which reads the wrong slot for the last element of a list of
/// three or more: three pushes and `get 2`, 4 commands. A longer failing
/// list reads its own last index, so removing a push must go with lowering
/// that index: neither fails alone.
template <STM::shrinking M>
struct last_index {
  struct push {
    std::int64_t x;
  };
  struct get {
    std::int64_t i;
  };
  using cmd = std::variant<push, get>;
  using state = std::vector<std::int64_t>;
  using sut = std::unique_ptr<std::vector<std::int64_t>>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<push>(2, STM::Arb::int_range(0, 9)),
                            STM::command_case<get>(1, STM::Arb::int_range(0, 9))},
                           show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const push* p = std::get_if<push>(&c)) return "push " + std::to_string(p->x);
    return "get " + std::to_string(std::get<get>(c).i);
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const push* p = std::get_if<push>(&c)) next.push_back(p->x);
    return next;
  }
  static sut init_sut() { return std::make_unique<std::vector<std::int64_t>>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) {
    const get* g = std::get_if<get>(&c);
    return g == nullptr || static_cast<std::size_t>(g->i) < s.size();
  }
  static STM::res run(const cmd& c, sut& l) {
    if (const push* p = std::get_if<push>(&c)) {
      l->push_back(p->x);
      return STM::value(STM::unit, Values::unit{});
    }
    const std::size_t i = static_cast<std::size_t>(std::get<get>(c).i);
    const std::size_t slot = l->size() >= 3 && i + 1 == l->size() ? i - 1 : i;
    return STM::value(STM::int_, (*l)[slot]);
  }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    const get* g = std::get_if<get>(&c);
    return g == nullptr || r == STM::value(STM::int_, s[static_cast<std::size_t>(g->i)]);
  }
};

}  // namespace Shrink_faults

namespace STM {
template <std::int64_t K, shrinking M>
inline constexpr std::int64_t max_cmds<Shrink_faults::counter<K, M>> = Shrink_faults::longest;
template <std::int64_t K, shrinking M>
inline constexpr shrinking shrink_mode<Shrink_faults::counter<K, M>> = M;
template <shrinking M>
inline constexpr std::int64_t max_cmds<Shrink_faults::queue<M>> = Shrink_faults::longest;
template <shrinking M>
inline constexpr shrinking shrink_mode<Shrink_faults::queue<M>> = M;
template <shrinking M>
inline constexpr std::int64_t max_cmds<Shrink_faults::hash_set<M>> = Shrink_faults::longest;
template <shrinking M>
inline constexpr shrinking shrink_mode<Shrink_faults::hash_set<M>> = M;
template <shrinking M>
inline constexpr std::int64_t max_cmds<Shrink_faults::graph<M>> = Shrink_faults::longest;
template <shrinking M>
inline constexpr shrinking shrink_mode<Shrink_faults::graph<M>> = M;
template <shrinking M>
inline constexpr std::int64_t max_cmds<Shrink_faults::steps<M>> = Shrink_faults::longest;
template <shrinking M>
inline constexpr shrinking shrink_mode<Shrink_faults::steps<M>> = M;
template <shrinking M>
inline constexpr std::int64_t max_cmds<Shrink_faults::last_index<M>> = Shrink_faults::longest;
template <shrinking M>
inline constexpr shrinking shrink_mode<Shrink_faults::last_index<M>> = M;
}  // namespace STM
