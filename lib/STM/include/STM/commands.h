// A command arbitrary from weighted alternatives: each alternative draws one
// kind of command, and a command shrinks by shrinking its own arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "plist/block_cache.h"
#include "qcheck/arbitrary.h"
#include "qcheck/detail/shared_handle.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/print.h"
#include "qcheck/random.h"
#include "qcheck/shrink.h"

namespace STM {

namespace Arb {
class integer_range;
}

namespace detail::command_parts {
/// An alternative with its command type erased: `draw` and `shrink` are the
/// command type's `draw_fn` and `shrink_fn` (below) stored as one pointer
/// type, so that lists of alternatives are handled by code compiled once.
struct alternative {
  std::int64_t weight;
  void (*draw)();
  void (*shrink)();  // nullptr: no candidates
  QCheck::detail::shared_handle ctx;
};
struct access;
}  // namespace detail::command_parts

/// One alternative of `commands`: a weight, a generator of commands, and
/// optionally a shrinker. The shrinker is offered every command of the
/// combined arbitrary and must give no candidates for a command it did not
/// make (the ones made by `command_case` check the variant's case).
template <class Cmd>
class weighted {
 public:
  /// An alternative from an arbitrary of commands (its printer is unused).
  weighted(std::int64_t w, QCheck::arbitrary<Cmd> arb);
  /// An alternative from a bare generator: its commands do not shrink.
  weighted(std::int64_t w, QCheck::Gen::gen<Cmd> g);
  weighted(std::int64_t w, QCheck::Gen::gen<Cmd> g, QCheck::Shrink::shrinker<Cmd> s);

  /// The weight given at construction.
  std::int64_t weight() const { return alt_.weight; }

 private:
  friend struct detail::command_parts::access;
  explicit weighted(detail::command_parts::alternative alt) : alt_(std::move(alt)) {}
  detail::command_parts::alternative alt_;
};

/// The commands of `alternatives`, each drawn with probability proportional
/// to its weight (`QCheck::Gen::frequency`: one draw picks the alternative,
/// then its generator draws), printed by `show` (usually the specification's
/// `show_cmd`). A command shrinks by the candidates of every alternative's
/// shrinker in the order of the alternatives; with `command_case` that is
/// the candidates of its own case. Weights must not be negative and not all
/// zero (`Exn::Invalid_argument`).
template <class Cmd>
QCheck::arbitrary<Cmd> commands(std::initializer_list<weighted<Cmd>> alternatives,
                                QCheck::Print::string_of<Cmd> show);
/// The same for alternatives gathered at run time.
template <class Cmd>
QCheck::arbitrary<Cmd> commands(const std::vector<weighted<Cmd>>& alternatives,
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
///
/// Each argument is a `QCheck::arbitrary` of its field's type, or, for a
/// field of an integer or enumeration type of any width, `Arb::int_range`:
/// its integers are converted to the field's type, which must hold both
/// bounds of the range (`Exn::Invalid_argument` naming the field otherwise).
/// A field value the range's shrinker gives that the type cannot hold is
/// skipped; a drawn one is an `Exn::Invalid_argument`.
template <class C, class... Args>
auto command_case(std::int64_t weight, Args&&... args);

// ---------------------------------------------------------------------------

// The internals live in a namespace of their own: `STM::detail` is shared
// with the rest of the engine.
namespace detail::command_parts {

// An alternative is two plain functions over a shared, type-erased context,
// and the combined arbitrary is one generator, iterator and shrinker wrapper
// per command type over the list of alternatives. What a case adds is a few
// plain functions, what a field adds is its generator and shrinker behind a
// `const void*`; the list itself (the weights, the pick, its copies) is
// compiled once, in commands.cpp.

template <class Cmd>
using draw_fn = Cmd (*)(const void* ctx, QCheck::Random_state& st);
/// Offers the candidates of `c` to `k`; false when `k` stopped.
template <class Cmd>
using shrink_fn = bool (*)(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k);

/// Shares `p`, destroyed by `destroy` with the last owner (defined in
/// commands.cpp, so that the control block is compiled there once).
QCheck::detail::shared_handle share(const void* p, void (*destroy)(const void*) noexcept);

template <class T>
void destroy(const void* p) noexcept {
  delete static_cast<const T*>(p);
}

/// The alternatives of one combined arbitrary, in order, with the pick of
/// `QCheck::Gen::frequency` over their weights.
class alternatives {
 public:
  /// A list owned by `owner`, empty until `add` and `seal`.
  static alternatives* make(QCheck::detail::shared_handle& owner, std::size_t n);
  void add(const alternative& alt);
  /// Checks the weights (`Exn::Invalid_argument`); true when an alternative
  /// has a shrinker.
  bool seal();

  /// One draw: the alternative whose generator draws next.
  const alternative& pick(QCheck::Random_state& st) const;
  const alternative* begin() const { return alts_.data(); }
  const alternative* end() const { return alts_.data() + alts_.size(); }

 private:
  std::vector<alternative> alts_;
  std::optional<QCheck::Gen::weighted_pick> pick_;
};

/// Reads and makes `weighted` values.
struct access {
  template <class Cmd>
  static const alternative& of(const weighted<Cmd>& w) {
    return w.alt_;
  }
  template <class Cmd>
  static weighted<Cmd> make(alternative alt) {
    return weighted<Cmd>(std::move(alt));
  }
};

template <class Cmd>
draw_fn<Cmd> draw_of(const alternative& alt) {
  return reinterpret_cast<draw_fn<Cmd>>(alt.draw);
}
template <class Cmd>
shrink_fn<Cmd> shrink_of(const alternative& alt) {
  return reinterpret_cast<shrink_fn<Cmd>>(alt.shrink);
}

/// What the library needs of a command type to build candidates itself:
/// a copy made in place, its destruction, its size, and the call of a
/// consumer of commands.
struct cmd_ops {
  void (*copy_at)(void* where, const void* from);
  void (*destroy_at)(void* where) noexcept;
  std::size_t size;
  std::size_t align;
  /// `(*k)(cmd)`, `k` a `QCheck::Iter::consumer<Cmd>`.
  bool (*offer)(const void* k, const void* cmd);
};

template <class Cmd>
struct cmd_ops_of {
  static bool offer(const void* k, const void* c) {
    return (*static_cast<const QCheck::Iter::consumer<Cmd>*>(k))(*static_cast<const Cmd*>(c));
  }
  static constexpr cmd_ops ops = {&Plist::copy_at<Cmd>, &Plist::destroy_at<Cmd>, sizeof(Cmd),
                                  alignof(Cmd), &offer};
};

/// The combined generator: picks an alternative, which draws.
template <class Cmd>
Cmd draw_any(const void* ctx, QCheck::Random_state& st) {
  const alternative& alt = static_cast<const alternatives*>(ctx)->pick(st);
  return draw_of<Cmd>(alt)(alt.ctx.get(), st);
}

/// The candidates of every alternative in order.
template <class Cmd>
bool shrink_any(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k) {
  for (const alternative& alt : *static_cast<const alternatives*>(ctx)) {
    if (alt.shrink != nullptr && !shrink_of<Cmd>(alt)(alt.ctx.get(), c, k)) return false;
  }
  return true;
}

/// The alternatives and a copy of a command to shrink (made by `ops`),
/// held together by an iterator of candidates (made in commands.cpp, so
/// that no command type compiles the pair).
struct shrink_context {
  std::shared_ptr<const void> alternatives;
  const void* value;
};
QCheck::detail::shared_handle hold(const QCheck::detail::shared_handle& alternatives,
                                   const cmd_ops& ops, const void* value);

/// The candidates of the command a `shrink_context` holds.
template <class Cmd>
bool shrink_held(const void* held, QCheck::Iter::consumer<Cmd> k) {
  const auto& h = *static_cast<const shrink_context*>(held);
  return shrink_any<Cmd>(h.alternatives.get(), *static_cast<const Cmd*>(h.value), k);
}

/// The shrinker of the combined arbitrary: candidates are made only when
/// its iterator runs.
template <class Cmd>
struct erased_shrinker {
  // Its copies and destruction are compiled in the library, so that the
  // function wrapper of each command type's shrinker stays small.
  QCheck::detail::shared_handle ctx;
  QCheck::Iter::iter<Cmd> operator()(const Cmd& c) const {
    return QCheck::Iter::iter<Cmd>(&shrink_held<Cmd>, hold(ctx, cmd_ops_of<Cmd>::ops, &c));
  }
};

/// An alternative made from a generator and maybe a shrinker of commands.
template <class Cmd>
struct plain {
  QCheck::Gen::gen<Cmd> gen;
  std::optional<QCheck::Shrink::shrinker<Cmd>> shrink;

  static alternative make(std::int64_t w, QCheck::Gen::gen<Cmd> g,
                          std::optional<QCheck::Shrink::shrinker<Cmd>> s) {
    const bool shrinks = s.has_value();
    auto ctx = share(new plain{std::move(g), std::move(s)}, &destroy<plain>);
    return alternative{w, reinterpret_cast<void (*)()>(&draw),
                       shrinks ? reinterpret_cast<void (*)()>(&shrink_all) : nullptr,
                       std::move(ctx)};
  }
  static Cmd draw(const void* ctx, QCheck::Random_state& st) {
    return static_cast<const plain*>(ctx)->gen(st);
  }
  static bool shrink_all(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k) {
    return (*static_cast<const plain*>(ctx)->shrink)(c)(k);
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
  static case_context* make(QCheck::detail::shared_handle& owner);

  template <class A>
  const field_arb<A>& arb(std::size_t i) const {
    return *static_cast<const field_arb<A>*>(slots[i].arb);
  }
};

/// Fills `slot` with the generator and the shrinker of `arg`, moved out of
/// a temporary, copied from a variable. The usual field types are stored by
/// the library, so that a case over them compiles none of the copies, moves
/// and destructors of their parts.
template <class V>
void store_field(case_context::slot& slot, QCheck::arbitrary<V>&& arg) {
  slot.arb = new field_arb<V>{std::move(arg.gen), std::move(arg.shrink)};
  slot.destroy = &destroy<field_arb<V>>;
}
template <class V>
void store_field(case_context::slot& slot, const QCheck::arbitrary<V>& arg) {
  slot.arb = new field_arb<V>{arg.gen, arg.shrink};
  slot.destroy = &destroy<field_arb<V>>;
}
void store_field(case_context::slot& slot, QCheck::arbitrary<std::int64_t>&& arg);
void store_field(case_context::slot& slot, const QCheck::arbitrary<std::int64_t>& arg);
void store_field(case_context::slot& slot, QCheck::arbitrary<std::string>&& arg);
void store_field(case_context::slot& slot, const QCheck::arbitrary<std::string>& arg);

/// Offers the candidates of the field value `x` to `with` by the shrinker
/// stored in `slot` (none without one); false when `with` stopped. As for
/// `store_field`, the usual field types are shrunk by the library.
template <class V>
bool shrink_field_value(const case_context::slot& slot, const V& x,
                        QCheck::Iter::consumer<std::type_identity_t<V>> with) {
  const field_arb<V>& arb = *static_cast<const field_arb<V>*>(slot.arb);
  return !arb.shrink || (*arb.shrink)(x)(with);
}
bool shrink_field_value(const case_context::slot& slot, const std::int64_t& x,
                        QCheck::Iter::consumer<std::int64_t> with);
bool shrink_field_value(const case_context::slot& slot, const std::string& x,
                        QCheck::Iter::consumer<std::string> with);

/// Offers to `k` (a consumer of `ops`'s command type) the command `c` with
/// its field at byte `offset`, of value `x`, replaced by each candidate of
/// the shrinker stored in `slot` in turn (none without one); false when `k`
/// stopped. The field types the library stores (`store_field`) are shrunk
/// here, so that a case over them compiles no candidate building.
bool shrink_field_at(const case_context::slot& slot, const std::int64_t& x, const void* c,
                     std::size_t offset, const cmd_ops& ops, const void* k);
bool shrink_field_at(const case_context::slot& slot, const std::string& x, const void* c,
                     std::size_t offset, const cmd_ops& ops, const void* k);

/// The field types `shrink_field_at` takes.
template <class F>
concept library_field = std::is_same_v<F, std::int64_t> || std::is_same_v<F, std::string>;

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

/// The type of field I of an aggregate `C` of N fields.
template <std::size_t I, std::size_t N, class C>
using field_t = std::remove_cvref_t<decltype(field<I, N>(std::declval<C&>()))>;

/// A field type that takes the integers of `Arb::int_range`.
template <class F>
concept integer_field =
    (std::is_integral_v<F> && sizeof(F) <= sizeof(std::int64_t)) || std::is_enum_v<F>;

template <class F>
auto integer_of() {
  if constexpr (std::is_enum_v<F>) {
    return std::underlying_type_t<F>{};
  } else {
    return F{};
  }
}

/// The values of an integer field's type as `std::int64_t` (those above
/// INT64_MAX, which no range reaches, left out).
template <integer_field F>
struct field_bounds {
  using integer = decltype(integer_of<F>());
  using limits = std::numeric_limits<integer>;
  static constexpr std::int64_t min = static_cast<std::int64_t>(limits::min());
  static constexpr std::int64_t max = limits::digits > 63
                                          ? std::numeric_limits<std::int64_t>::max()
                                          : static_cast<std::int64_t>(limits::max());

  static bool holds(std::int64_t x) { return x >= min && x <= max; }
  /// `x`, which `holds`, as a field value.
  static F of(std::int64_t x) { return static_cast<F>(static_cast<integer>(x)); }
  /// Whether the field value `f` is an `std::int64_t`, stored in `x`.
  static bool to_int64(F f, std::int64_t& x) {
    const auto i = static_cast<integer>(f);
    if constexpr (limits::digits > 63) {
      if (i > static_cast<integer>(std::numeric_limits<std::int64_t>::max())) return false;
    }
    x = static_cast<std::int64_t>(i);
    return true;
  }
};

/// Whether the argument `A` of a field of type `F` converts: an integer
/// range for an integer field of another type than its own.
template <class A, class F>
constexpr bool converts =
    std::is_same_v<A, Arb::integer_range>&& integer_field<F> && !std::is_same_v<F, std::int64_t>;

/// The errors of a converting field, thrown here so that no case compiles
/// the messages: the range lo .. hi does not fit min .. max, or a drawn
/// value does not.
[[noreturn]] void range_does_not_fit(std::size_t field, std::int64_t lo, std::int64_t hi,
                                     std::int64_t min, std::int64_t max);
[[noreturn]] void value_does_not_fit(std::size_t field, std::int64_t x, std::int64_t min,
                                     std::int64_t max);

/// The case `C` with the arbitraries of its fields.
template <class C, class... Args>
class command_case {
  static constexpr std::size_t n_fields = sizeof...(Args);
  template <std::size_t I>
  using field_type = field_t<I, n_fields, C>;

 public:
  /// Takes the generator and the shrinker of each of `args` (`Args` with
  /// their references and const): moved out of temporaries, copied from
  /// variables, so that the caller copies nothing.
  template <class... A>
  explicit command_case(std::int64_t weight, A&&... args) : weight_(weight) {
    static_assert(sizeof...(Args) <= 4, "command_case takes at most four arguments");
    if constexpr (sizeof...(Args) > 0) {
      case_context* ctx = case_context::make(args_);
      fill(ctx, indices(), std::forward<A>(args)...);
    }
  }

  template <class Cmd>
  requires std::is_constructible_v<Cmd, C>
  operator weighted<Cmd>() const {  // NOLINT: converts in the list given to `commands`
    return access::make<Cmd>(alternative{weight_, reinterpret_cast<void (*)()>(&draw<Cmd>),
                                         reinterpret_cast<void (*)()>(&shrink<Cmd>), args_});
  }

 private:
  using indices = std::index_sequence_for<Args...>;

  template <std::size_t... I, class... A>
  static void fill(case_context* ctx, std::index_sequence<I...>, A&&... args) {
    (store<I>(ctx, std::forward<A>(args)), ...);
  }

  template <std::size_t I, class Arg>
  static void store(case_context* ctx, Arg&& arg) {
    using A = std::remove_cvref_t<Arg>;
    using F = field_type<I>;
    using V = typename A::value_type;
    static_assert(std::is_same_v<V, F> || converts<A, F>,
                  "command_case: each argument is a QCheck::arbitrary of its field's type, or "
                  "STM::Arb::int_range for a field of an integer or enumeration type");
    if constexpr (converts<A, F>) {
      if (arg.lo() < field_bounds<F>::min || arg.hi() > field_bounds<F>::max) {
        range_does_not_fit(I, arg.lo(), arg.hi(), field_bounds<F>::min, field_bounds<F>::max);
      }
    }
    // As the arbitrary of its values (an integer range is one), with the
    // value category it was given in.
    if constexpr (std::is_lvalue_reference_v<Arg>) {
      store_field(ctx->slots[I], static_cast<const QCheck::arbitrary<V>&>(arg));
    } else {
      store_field(ctx->slots[I], static_cast<QCheck::arbitrary<V>&&>(arg));
    }
  }

  template <class Cmd>
  static Cmd draw(const void* ctx, QCheck::Random_state& st) {
    return draw_fields<Cmd>(static_cast<const case_context*>(ctx), st, indices());
  }

  // The braced list draws the fields in order.
  template <class Cmd, std::size_t... I>
  static Cmd draw_fields([[maybe_unused]] const case_context* ctx,
                         [[maybe_unused]] QCheck::Random_state& st, std::index_sequence<I...>) {
    return Cmd(C{draw_field<I, Args>(ctx, st)...});
  }

  template <std::size_t I, class A>
  static field_type<I> draw_field(const case_context* ctx, QCheck::Random_state& st) {
    using F = field_type<I>;
    using V = typename A::value_type;
    if constexpr (converts<A, F>) {
      const std::int64_t x = ctx->arb<V>(I).gen(st);
      if (!field_bounds<F>::holds(x)) {
        value_does_not_fit(I, x, field_bounds<F>::min, field_bounds<F>::max);
      }
      return field_bounds<F>::of(x);
    } else {
      return ctx->arb<V>(I).gen(st);
    }
  }

  // The candidates of each field in order, while `k` goes on; none for a
  // command of another case.
  template <class Cmd>
  static bool shrink(const void* ctx, const Cmd& c, QCheck::Iter::consumer<Cmd> k) {
    const C* value = std::get_if<C>(&c);
    if (value == nullptr) return true;
    return shrink_fields(static_cast<const case_context*>(ctx), c, *value, k, indices());
  }

  template <class Cmd, std::size_t... I>
  static bool shrink_fields([[maybe_unused]] const case_context* ctx, [[maybe_unused]] const Cmd& c,
                            [[maybe_unused]] const C& value,
                            [[maybe_unused]] QCheck::Iter::consumer<Cmd> k,
                            std::index_sequence<I...>) {
    return (shrink_field<I, Args>(ctx, c, value, k) && ...);
  }

  template <std::size_t I, class A, class Cmd>
  static bool shrink_field(const case_context* ctx, const Cmd& c, const C& value,
                           QCheck::Iter::consumer<Cmd> k) {
    using F = field_type<I>;
    if constexpr (!converts<A, F> && library_field<F>) {
      // The candidates are built by the library on a copy of the command,
      // the field found at its offset.
      const F& x = field<I, n_fields>(value);
      const auto offset = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&x) -
                                                   reinterpret_cast<const unsigned char*>(&c));
      return shrink_field_at(ctx->slots[I], x, &c, offset, cmd_ops_of<Cmd>::ops, &k);
    } else {
      // The candidate command is built in place: a copy of the case moved
      // into a command would add a move and a destruction of every field.
      const auto with = [&](const F& candidate) {
        Cmd changed(std::in_place_type<C>, value);
        field<I, n_fields>(*std::get_if<C>(&changed)) = candidate;
        return k(changed);
      };
      if constexpr (converts<A, F>) {
        // A value no range holds (another alternative's) has no candidates.
        std::int64_t x = 0;
        if (!field_bounds<F>::to_int64(field<I, n_fields>(value), x)) return true;
        return shrink_field_value(ctx->slots[I], x, [&](const std::int64_t& candidate) {
          return !field_bounds<F>::holds(candidate) || with(field_bounds<F>::of(candidate));
        });
      } else {
        return shrink_field_value(ctx->slots[I], field<I, n_fields>(value), with);
      }
    }
  }

  std::int64_t weight_;
  QCheck::detail::shared_handle args_;
};

/// The combined arbitrary of the alternatives `first` .. `last`.
template <class Cmd>
QCheck::arbitrary<Cmd> combine(const weighted<Cmd>* first, const weighted<Cmd>* last,
                               QCheck::Print::string_of<Cmd> show) {
  QCheck::detail::shared_handle ctx;
  alternatives* alts = alternatives::make(ctx, static_cast<std::size_t>(last - first));
  for (; first != last; ++first) alts->add(access::of(*first));
  const bool shrinks = alts->seal();
  std::optional<QCheck::Shrink::shrinker<Cmd>> shrink;
  if (shrinks) shrink.emplace(erased_shrinker<Cmd>{ctx});
  // One arbitrary built, whichever way: each `make` would compile its own.
  return QCheck::make<Cmd>(QCheck::Gen::gen<Cmd>(&draw_any<Cmd>, std::move(ctx)), std::move(show),
                           std::move(shrink));
}

}  // namespace detail::command_parts

template <class Cmd>
weighted<Cmd>::weighted(std::int64_t w, QCheck::arbitrary<Cmd> arb)
    : alt_(detail::command_parts::plain<Cmd>::make(w, std::move(arb.gen), std::move(arb.shrink))) {}
template <class Cmd>
weighted<Cmd>::weighted(std::int64_t w, QCheck::Gen::gen<Cmd> g)
    : alt_(detail::command_parts::plain<Cmd>::make(w, std::move(g), std::nullopt)) {}
template <class Cmd>
weighted<Cmd>::weighted(std::int64_t w, QCheck::Gen::gen<Cmd> g, QCheck::Shrink::shrinker<Cmd> s)
    : alt_(detail::command_parts::plain<Cmd>::make(w, std::move(g), std::move(s))) {}

template <class C, class... Args>
auto command_case(std::int64_t weight, Args&&... args) {
  return detail::command_parts::command_case<C, std::remove_cvref_t<Args>...>(
      weight, std::forward<Args>(args)...);
}

template <class Cmd>
QCheck::arbitrary<Cmd> commands(std::initializer_list<weighted<Cmd>> alternatives,
                                QCheck::Print::string_of<Cmd> show) {
  return detail::command_parts::combine<Cmd>(alternatives.begin(), alternatives.end(),
                                             std::move(show));
}

template <class Cmd>
QCheck::arbitrary<Cmd> commands(const std::vector<weighted<Cmd>>& alternatives,
                                QCheck::Print::string_of<Cmd> show) {
  return detail::command_parts::combine<Cmd>(
      alternatives.data(), alternatives.data() + alternatives.size(), std::move(show));
}

}  // namespace STM
