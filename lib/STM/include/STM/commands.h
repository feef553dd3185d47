// A command arbitrary from weighted alternatives: each alternative draws one
// kind of command, and a command shrinks by shrinking its own arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/print.h"
#include "qcheck/random.h"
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

// The internals live in a namespace of their own: `STM::detail` is shared
// with the rest of the engine.
namespace detail::command_parts {

// Every alternative, and the combined arbitrary, is one of three callables
// per command type: a plain function over a shared, type-erased context. So
// the generator, iterator and shrinker wrappers are instantiated once per
// command type however many cases and fields there are; what a case adds is
// a few plain functions, and what a field adds is its generator and shrinker
// behind a `const void*`.

/// Shares `p`, destroyed by `destroy` with the last owner (defined in
/// commands.cpp, so that the control block is compiled there once).
std::shared_ptr<const void> share(const void* p, void (*destroy)(const void*) noexcept);

template <class T>
void destroy(const void* p) noexcept {
  delete static_cast<const T*>(p);
}

template <class Cmd>
using draw_fn = Cmd (*)(const void* ctx, QCheck::Random_state& st);
/// Offers the candidates of `c` to `k`; false when `k` stopped.
template <class Cmd>
using shrink_fn = bool (*)(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k);

/// The generator of an alternative and of the combined arbitrary.
template <class Cmd>
struct erased_gen {
  draw_fn<Cmd> draw;
  std::shared_ptr<const void> ctx;
  Cmd operator()(QCheck::Random_state& st) const { return draw(ctx.get(), st); }
};

/// The candidates of `value`, offered when the iterator runs.
template <class Cmd>
struct erased_iter {
  shrink_fn<Cmd> run;
  std::shared_ptr<const void> ctx;
  Cmd value;
  bool operator()(QCheck::Iter::consumer<Cmd> k) const { return run(ctx.get(), value, k); }
};

/// A shrinker whose candidates are made only when its iterator runs.
template <class Cmd>
struct erased_shrinker {
  bool (*owns)(const Cmd& c);  // nullptr: every command is its own
  shrink_fn<Cmd> run;
  std::shared_ptr<const void> ctx;
  QCheck::Iter::iter<Cmd> operator()(const Cmd& c) const {
    if (owns != nullptr && !owns(c)) return QCheck::Iter::iter<Cmd>();
    return erased_iter<Cmd>{run, ctx, c};
  }
};

/// What a case keeps of the arbitrary of a field of type A.
template <class A>
struct field_arb {
  QCheck::Gen::gen<A> gen;
  std::optional<QCheck::Shrink::shrinker<A>> shrink;
};

/// The arbitraries of a case's fields: slot I holds the `field_arb` of the
/// I-th argument type, destroyed by its own function.
struct case_context {
  struct slot {
    const void* arb = nullptr;
    void (*destroy)(const void*) noexcept = nullptr;
  };
  slot slots[4];

  case_context() = default;
  case_context(const case_context&) = delete;
  case_context& operator=(const case_context&) = delete;
  ~case_context();

  /// A new context with empty slots, owned by `owner` (so that the slots
  /// filled before an exception are destroyed with it).
  static case_context* make(std::shared_ptr<const void>& owner);

  template <class A>
  const field_arb<A>& arb(std::size_t i) const {
    return *static_cast<const field_arb<A>*>(slots[i].arb);
  }
};

/// Field I of an aggregate of N fields (0 <= I < N <= 4).
template <std::size_t I, std::size_t N, class C>
auto& field(C& c) {
  if constexpr (N == 1) {
    auto& [a] = c;
    return a;
  } else if constexpr (N == 2) {
    auto& [a, b] = c;
    if constexpr (I == 0)
      return a;
    else
      return b;
  } else if constexpr (N == 3) {
    auto& [a, b, x] = c;
    if constexpr (I == 0)
      return a;
    else if constexpr (I == 1)
      return b;
    else
      return x;
  } else {
    auto& [a, b, x, y] = c;
    if constexpr (I == 0)
      return a;
    else if constexpr (I == 1)
      return b;
    else if constexpr (I == 2)
      return x;
    else
      return y;
  }
}

/// The case `C` with the arbitraries of its fields.
template <class C, class... Args>
class command_case {
 public:
  /// Takes the generator and the shrinker out of each of `args`.
  command_case(std::int64_t weight, QCheck::arbitrary<Args>&... args) : weight_(weight) {
    static_assert(sizeof...(Args) <= 4, "command_case takes at most four arguments");
    if constexpr (sizeof...(Args) > 0) {
      case_context* ctx = case_context::make(args_);
      std::size_t i = 0;
      ((ctx->slots[i].arb = new field_arb<Args>{std::move(args.gen), std::move(args.shrink)},
        ctx->slots[i].destroy = &destroy<field_arb<Args>>, ++i),
       ...);
    }
  }

  template <class Cmd>
  requires std::is_constructible_v<Cmd, C>
  operator weighted<Cmd>() const {  // NOLINT: converts in the list given to `commands`
    return weighted<Cmd>(weight_, erased_gen<Cmd>{&draw<Cmd>, args_},
                         erased_shrinker<Cmd>{&owns<Cmd>, &shrink<Cmd>, args_});
  }

 private:
  using indices = std::index_sequence_for<Args...>;

  template <class Cmd>
  static Cmd draw(const void* ctx, QCheck::Random_state& st) {
    return draw_fields<Cmd>(static_cast<const case_context*>(ctx), st, indices());
  }

  // The braced list draws the fields in order.
  template <class Cmd, std::size_t... I>
  static Cmd draw_fields([[maybe_unused]] const case_context* ctx,
                         [[maybe_unused]] QCheck::Random_state& st, std::index_sequence<I...>) {
    return Cmd(C{ctx->arb<Args>(I).gen(st)...});
  }

  template <class Cmd>
  static bool owns(const Cmd& c) {
    return std::holds_alternative<C>(c);
  }

  // The candidates of each field in order, while `k` goes on.
  template <class Cmd>
  static bool shrink(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k) {
    return shrink_fields(static_cast<const case_context*>(ctx), *std::get_if<C>(&c), k, indices());
  }

  template <class Cmd, std::size_t... I>
  static bool shrink_fields([[maybe_unused]] const case_context* ctx,
                            [[maybe_unused]] const C& value,
                            [[maybe_unused]] QCheck::Iter::consumer<Cmd> k,
                            std::index_sequence<I...>) {
    return (shrink_field<I>(ctx->arb<Args>(I), value, k) && ...);
  }

  template <std::size_t I, class A, class Cmd>
  static bool shrink_field(const field_arb<A>& arb, const C& value, QCheck::Iter::consumer<Cmd> k) {
    if (!arb.shrink) return true;
    return (*arb.shrink)(field<I, sizeof...(Args)>(value))([&](const A& candidate) {
      C changed = value;
      field<I, sizeof...(Args)>(changed) = candidate;
      return k(Cmd(std::move(changed)));
    });
  }

  std::int64_t weight_;
  std::shared_ptr<const void> args_;
};

/// What the combined arbitrary draws and shrinks from.
template <class Cmd>
struct alternatives {
  /// The pick of `QCheck::Gen::frequency` over the alternatives' weights.
  QCheck::Gen::detail::weighted_pick pick;
  std::vector<weighted<Cmd>> alts;

  static Cmd draw(const void* ctx, QCheck::Random_state& st) {
    const alternatives& self = *static_cast<const alternatives*>(ctx);
    return self.alts[self.pick(st)].gen(st);
  }

  static bool shrink(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k) {
    for (const weighted<Cmd>& alt : static_cast<const alternatives*>(ctx)->alts) {
      if (alt.shrink && !(*alt.shrink)(c)(k)) return false;
    }
    return true;
  }
};

}  // namespace detail::command_parts

template <class C, class... Args>
auto command_case(std::int64_t weight, QCheck::arbitrary<Args>... args) {
  return detail::command_parts::command_case<C, Args...>(weight, args...);
}

template <class Cmd>
QCheck::arbitrary<Cmd> commands(std::vector<weighted<Cmd>> alternatives,
                                QCheck::Print::string_of<Cmd> show) {
  bool shrinks = false;
  for (const weighted<Cmd>& alt : alternatives) shrinks = shrinks || alt.shrink.has_value();
  namespace parts = detail::command_parts;
  using table = parts::alternatives<Cmd>;
  std::vector<std::int64_t> weights;
  weights.reserve(alternatives.size());
  for (const weighted<Cmd>& alt : alternatives) weights.push_back(alt.weight);
  // The weights are checked (and may throw) before the alternatives move.
  std::shared_ptr<const void> ctx = parts::share(
      new table{QCheck::Gen::detail::weighted_pick(std::move(weights)), std::move(alternatives)},
      &parts::destroy<table>);
  QCheck::Gen::gen<Cmd> gen = parts::erased_gen<Cmd>{&table::draw, ctx};
  if (!shrinks) return QCheck::make<Cmd>(std::move(gen), std::move(show));
  return QCheck::make<Cmd>(std::move(gen), std::move(show),
                           parts::erased_shrinker<Cmd>{nullptr, &table::shrink, std::move(ctx)});
}

}  // namespace STM
