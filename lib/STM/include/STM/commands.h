// A command arbitrary from weighted alternatives: each alternative draws one
// kind of command, and a command shrinks by shrinking its own arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/print.h"
#include "qcheck/shrink.h"

namespace STM {

/// One alternative of `commands`: a weight, a generator of commands, and
/// optionally a shrinker. The shrinker is offered every command of the
/// combined arbitrary and must give no candidates for a command it did not
/// make (the ones made by `command_case` check the variant's case).
template <class Cmd>
struct weighted {
  std::int64_t weight;
  QCheck::Gen::gen<Cmd> gen;
  std::optional<QCheck::Shrink::shrinker<Cmd>> shrink;

  /// An alternative from an arbitrary of commands (its printer is unused).
  weighted(std::int64_t w, QCheck::arbitrary<Cmd> arb)
      : weight(w), gen(std::move(arb.gen)), shrink(std::move(arb.shrink)) {}
  /// An alternative from a bare generator: its commands do not shrink.
  weighted(std::int64_t w, QCheck::Gen::gen<Cmd> g) : weight(w), gen(std::move(g)) {}
  weighted(std::int64_t w, QCheck::Gen::gen<Cmd> g, QCheck::Shrink::shrinker<Cmd> s)
      : weight(w), gen(std::move(g)), shrink(std::move(s)) {}
};

/// The commands of `alternatives`, each drawn with probability proportional
/// to its weight (`QCheck::Gen::frequency`: one draw picks the alternative,
/// then its generator draws), printed by `show` (usually the specification's
/// `show_cmd`). A command shrinks by the candidates of every alternative's
/// shrinker in the order of the alternatives; with `command_case` that is
/// the candidates of its own case. Weights must not be negative and not all
/// zero (`Exn::Invalid_argument`).
template <class Cmd>
QCheck::arbitrary<Cmd> commands(std::vector<weighted<Cmd>> alternatives,
                                QCheck::Print::string_of<Cmd> show);

/// An alternative for a command type `Cmd` that is a `std::variant` with the
/// case `C`, an aggregate of as many fields (0 to 4) as `args` has
/// arbitraries: draws each argument in field order and builds `C{a, b, ...}`.
/// A command of case `C` shrinks field by field, the first field's candidates
/// first, each by its arbitrary's shrinker (a field without one stays);
/// commands of other cases get no candidates. Converts to `weighted<Cmd>`
/// for any variant `Cmd` that holds `C`:
///
///   STM::commands<cmd>({STM::command_case<incr>(3),
///                       STM::command_case<add>(1, STM::Arb::int_range(0, 9))},
///                      show_cmd);
template <class C, class... Args>
auto command_case(std::int64_t weight, QCheck::arbitrary<Args>... args);

// ---------------------------------------------------------------------------

namespace detail {

/// References to the fields of an aggregate of N fields, in order.
template <std::size_t N, class C>
auto tie_fields(C& c) {
  static_assert(N <= 4, "command_case takes at most four arguments");
  if constexpr (N == 0) {
    return std::tuple<>();
  } else if constexpr (N == 1) {
    auto& [a] = c;
    return std::tie(a);
  } else if constexpr (N == 2) {
    auto& [a, b] = c;
    return std::tie(a, b);
  } else if constexpr (N == 3) {
    auto& [a, b, x] = c;
    return std::tie(a, b, x);
  } else {
    auto& [a, b, x, y] = c;
    return std::tie(a, b, x, y);
  }
}

/// The case `C` with the arbitraries of its fields.
template <class C, class... Args>
class command_case {
 public:
  command_case(std::int64_t weight, QCheck::arbitrary<Args>... args)
      : weight_(weight),
        args_(std::make_shared<const std::tuple<QCheck::arbitrary<Args>...>>(std::move(args)...)) {}

  template <class Cmd>
  requires std::is_constructible_v<Cmd, C>
  operator weighted<Cmd>() const {  // NOLINT: converts in the list given to `commands`
    return weighted<Cmd>(weight_, gen<Cmd>(), shrink<Cmd>());
  }

 private:
  template <class Cmd>
  QCheck::Gen::gen<Cmd> gen() const {
    return [args = args_](QCheck::Random_state& st) {
      return std::apply([&](const QCheck::arbitrary<Args>&... a) { return Cmd(C{a.gen(st)...}); },
                        *args);
    };
  }

  template <class Cmd>
  QCheck::Shrink::shrinker<Cmd> shrink() const {
    return [args = args_](const Cmd& c) -> QCheck::Iter::iter<Cmd> {
      const C* own = std::get_if<C>(&c);
      if (own == nullptr) return QCheck::Iter::empty<Cmd>();
      return [args, value = *own](QCheck::Iter::consumer<Cmd> k) {
        return shrink_fields<Cmd>(*args, value, k, std::index_sequence_for<Args...>());
      };
    };
  }

  // The candidates of field I, then of the fields after it.
  template <class Cmd, std::size_t... I>
  static bool shrink_fields(const std::tuple<QCheck::arbitrary<Args>...>& args, const C& value,
                            [[maybe_unused]] QCheck::Iter::consumer<Cmd> k,
                            std::index_sequence<I...>) {
    return (shrink_field<Cmd, I>(std::get<I>(args), value, k) && ...);
  }

  template <class Cmd, std::size_t I, class A>
  static bool shrink_field(const QCheck::arbitrary<A>& arb, const C& value,
                           QCheck::Iter::consumer<Cmd> k) {
    if (!arb.shrink) return true;
    C copy = value;
    auto field = std::get<I>(tie_fields<sizeof...(Args)>(copy));
    return (*arb.shrink)(field)([&](const A& candidate) {
      C changed = value;
      std::get<I>(tie_fields<sizeof...(Args)>(changed)) = candidate;
      return k(Cmd(std::move(changed)));
    });
  }

  std::int64_t weight_;
  std::shared_ptr<const std::tuple<QCheck::arbitrary<Args>...>> args_;
};

}  // namespace detail

template <class C, class... Args>
auto command_case(std::int64_t weight, QCheck::arbitrary<Args>... args) {
  return detail::command_case<C, Args...>(weight, std::move(args)...);
}

template <class Cmd>
QCheck::arbitrary<Cmd> commands(std::vector<weighted<Cmd>> alternatives,
                                QCheck::Print::string_of<Cmd> show) {
  std::vector<std::pair<std::int64_t, QCheck::Gen::gen<Cmd>>> gens;
  std::vector<QCheck::Shrink::shrinker<Cmd>> shrinkers;
  gens.reserve(alternatives.size());
  for (weighted<Cmd>& alt : alternatives) {
    gens.emplace_back(alt.weight, std::move(alt.gen));
    if (alt.shrink) shrinkers.push_back(std::move(*alt.shrink));
  }
  QCheck::Gen::gen<Cmd> gen = QCheck::Gen::frequency(std::move(gens));
  if (shrinkers.empty()) return QCheck::make<Cmd>(std::move(gen), std::move(show));
  QCheck::Shrink::shrinker<Cmd> shrink =
      [all = std::make_shared<const std::vector<QCheck::Shrink::shrinker<Cmd>>>(
           std::move(shrinkers))](const Cmd& c) -> QCheck::Iter::iter<Cmd> {
    return [all, c](QCheck::Iter::consumer<Cmd> k) {
      for (const QCheck::Shrink::shrinker<Cmd>& s : *all) {
        if (!s(c)(k)) return false;
      }
      return true;
    };
  };
  return QCheck::make<Cmd>(std::move(gen), std::move(show), std::move(shrink));
}

}  // namespace STM
