// A specification seen through a table of plain functions over untyped
// commands, states and systems. The ready-made sequential test hands the
// table of its specification to code compiled once in the library, so that
// a user's test file instantiates only these small functions, not the
// generation, shrinking, lock-step and reporting machinery. The commands,
// lists and traces of the compiled engine are declared here with the table,
// with the spans through which its searches read them in place, and so are
// the states and systems it owns through the table.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "STM/res.h"
#include "STM/spec.h"
#include "plist/block_cache.h"
#include "qcheck/arbitrary.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "values/function.h"

namespace STM::detail {

/// States the searches keep in a hash set: equality and `std::hash`.
template <class T>
concept hashable_state = std::equality_comparable<T> && requires(const T& x) {
  { std::hash<T>{}(x) } -> std::convertible_to<std::size_t>;
};

/// States the searches keep at all: in a hash set when they have a hash, in
/// an ordered set when they are totally ordered.
template <class T>
concept rememberable_state = hashable_state<T> || std::totally_ordered<T>;

/// Whether the searches of `S` remember settled states: only when `S`
/// declares `equal_states_behave_alike` and its states can be kept.
template <class S>
inline constexpr bool remembers_states =
    equal_states_behave_alike<S>&& rememberable_state<typename S::state>;

/// A command of an erased sequence: shared and immutable, so that the lists
/// a shrinker builds share their commands instead of copying them.
using cmd_ref = std::shared_ptr<const void>;

/// Commands of an erased specification, in order.
using erased_list = std::vector<cmd_ref>;
/// Executed commands with their results, in order.
using erased_trace = std::vector<std::pair<cmd_ref, res>>;
/// The command arbitrary of a model state: a `QCheck::arbitrary` of the
/// specification's command type, read through the table's `cmd_gen`,
/// `shrinks` and `shrink` (the table's own `cmd_arbitrary`, or another).
using arb_source = std::function<std::shared_ptr<const void>(const void* state)>;

/// The table of one specification. Commands, states and systems are passed
/// as pointers to values of the specification's own types; a state or a
/// system is made on the heap by the table and deleted through it.
struct erased_spec {
  // The model. A state is built in place, in memory of `state_size` bytes
  // aligned to `state_align`: the library allocates, copies, keeps and
  // frees states with these (see the members below).
  /// A state equal to `init_state()` built at `where`.
  void (*init_state_at)(void* where);
  /// A copy of `*state` built at `where`.
  void (*copy_state_at)(void* where, const void* state);
  /// Destroys the `n` states that start at `first`, one after the other, not
  /// freeing them: a block of kept states is destroyed in one call.
  void (*destroy_states_at)(void* first, std::size_t n) noexcept;
  std::size_t state_size;
  std::size_t state_align;
  bool (*precond)(const void* cmd, const void* state);
  /// `*into` becomes `next_state(cmd, *from)` (`into` may be `from`); when
  /// that throws, the exception propagates and `*into` is unchanged. The
  /// one place that calls `next_state`: the steps below are built on it in
  /// the library, so that a specification's file compiles it once.
  void (*next_into)(const void* cmd, const void* from, void* into);
  /// Exchanges two states (with `copy_state`, the library's assignment: a
  /// swap costs a specification's file less than a copy assignment).
  void (*swap_states)(void* a, void* b);
  /// `show_state` of the state; null when the specification has none.
  std::string (*show_state)(const void* state);

  // The commands.
  std::string (*show_cmd)(const void* cmd);
  /// A copy of the command built at `where` (as for `draw_at`).
  void (*copy_at)(void* where, const void* cmd);
  /// The kind of the command in the statistics.
  /// The specification's own `cmd_kind`; null without one.
  std::string (*own_cmd_kind)(const void* cmd);
  /// `arb_cmd(state)` (a `QCheck::arbitrary` of the command type), whose
  /// printer and shrinker serve the whole sequence: a copy, or the
  /// arbitrary itself when `arb_cmd` returns a reference to one.
  std::shared_ptr<const void> (*cmd_arbitrary)(const void* state);
  /// Whether that arbitrary has a printer, and the printer's text of `cmd`.
  bool (*prints)(const void* arb);
  std::string (*print)(const void* arb, const void* cmd);
  /// Whether that arbitrary has a shrinker, and its candidates for `cmd`,
  /// offered to `k` until it returns false (false then).
  bool (*shrinks)(const void* arb);
  bool (*shrink)(const void* arb, const void* cmd, QCheck::Iter::consumer<cmd_ref> k);
  /// A command drawn by the generator of that arbitrary, built at `where`.
  void (*gen_at)(const void* arb, void* where, QCheck::Random_state& st);

  // The system.
  /// A new system from `init_sut()`.
  void* (*new_sut)();
  void (*cleanup)(void* sut);
  void (*delete_sut)(void* sut) noexcept;
  res (*run)(const void* cmd, void* sut);
  bool (*postcond)(const void* cmd, const void* state, const res& r);

  // The declarations.
  bool arb_cmd_ignores_state;
  shrinking shrink_mode;
  std::int64_t max_cmds;

  // The keys of settled states, for the interleaving searches: null unless
  // the specification declares `equal_states_behave_alike` and its states can
  // be kept (`remembers_states`). With a hash, `state_hash` and
  // `states_equal` are given and the searches keep a hash set; otherwise
  // `state_less` is given and they keep an ordered set.
  std::size_t (*state_hash)(const void* state);
  bool (*states_equal)(const void* a, const void* b);
  bool (*state_less)(const void* a, const void* b);

  // The optional members the sequential test reads; null when absent.
  /// `invariant(state, sut)` (see `Has_invariant`).
  bool (*invariant)(const void* state, void* sut);
  /// `init_run()` (see `Inits_run`).
  void (*init_run)();

  /// A command drawn from `arb_cmd(state)` as `draw` draws it, built at
  /// `where` (`cmd_size` bytes aligned to `cmd_align`), for `draw_all`.
  void (*draw_at)(const void* state, void* where, QCheck::Random_state& st);
  /// Destroys the command at `where` (built by `draw_at`), not freeing it;
  /// null when there is nothing to do (a trivially destructible `cmd`), so
  /// that a block of such commands is freed without a call per command.
  void (*destroy_cmd)(void* where) noexcept;
  std::size_t cmd_size;
  std::size_t cmd_align;

  // The C++ source of a command (see `Writes_cpp`); null when absent.
  std::string (*cpp_cmd)(const void* cmd);
  /// The specification's type as C++ names it, for the source of a test.
  std::string (*spec_name)();

  /// A new state equal to `init_state()`, a copy of `state`, and the
  /// deletion of either.
  void* new_init_state() const;
  void* copy_state(const void* state) const;
  void delete_state(void* state) const noexcept;

  // The commands are boxed here, in the library, by the three in-place
  // functions above: a specification's file compiles no shared box.
  /// A command drawn from `arb_cmd(state)`.
  cmd_ref draw(const void* state, QCheck::Random_state& st) const;
  /// The same in a box of its own, whatever blocks are drawing.
  cmd_ref draw_boxed(const void* state, QCheck::Random_state& st) const;
  /// An owned copy of the command.
  cmd_ref copy_cmd(const void* cmd) const;
  /// `k(copy_cmd(cmd))`.
  bool offer_copy(QCheck::Iter::consumer<cmd_ref> k, const void* cmd) const;
  /// A command drawn by the generator of the arbitrary `arb` (from
  /// `cmd_arbitrary`).
  cmd_ref cmd_gen(const void* arb, QCheck::Random_state& st) const;

  /// `n` commands, each drawn from `arb_cmd(state)` (as `draw` draws them,
  /// in turn), kept in one block that they share.
  std::vector<cmd_ref> draw_all(const void* state, std::size_t n, QCheck::Random_state& st) const;

  /// The kind of the command in the statistics: the specification's own
  /// `cmd_kind`, else the first word of `show_cmd` (taken here, so that a
  /// specification's file compiles its `show_cmd` once).
  std::string cmd_kind(const void* cmd) const;

  /// The state becomes `next_state(cmd, state)`; when that throws, the
  /// exception propagates and the state is unchanged.
  void step(const void* cmd, void* state) const { next_into(cmd, state, state); }
  // One step of the interleaving searches, which keep one state per depth
  // and overwrite it rather than allocate one per step.
  /// False when `precond(cmd, from)` fails; otherwise true, `*into` (a state
  /// other than `*from`) becoming `next_state(cmd, from)`, or `*from` when
  /// that throws.
  bool precond_step(const void* cmd, const void* from, void* into) const;
  /// False when `postcond(cmd, from, r)` fails; otherwise true, `*into` (a
  /// state other than `*from`) becoming `next_state(cmd, from)`; when that
  /// throws, the exception propagates and `*into` is unchanged.
  bool postcond_step(const void* cmd, const void* from, const res& r, void* into) const;
};

/// The C++ name of the type `t` (demangled; "(anonymous namespace)::"
/// dropped, so that a test in the same file names it).
std::string cpp_type_name(const std::type_info& t);

/// The table of `S` (a `Spec`; `show_state` optional).
/// The commands of a list as the searches read them, not owned: `size`
/// elements `stride` bytes apart from `first`, each a value of the
/// specification's command type, or (`boxed`) a `cmd_ref` to one. Typed
/// and erased lists are read in place, with no list of pointers to build.
struct cmd_span {
  const unsigned char* first = nullptr;
  std::size_t stride = 0;
  std::size_t size = 0;
  bool boxed = false;

  const void* operator[](std::size_t k) const noexcept {
    const unsigned char* p = first + k * stride;
    if (boxed) return reinterpret_cast<const cmd_ref*>(p)->get();
    return p;
  }
};

/// Executed commands with their results, not owned: the commands as in
/// `cmd_span`, each result `cmds.stride` bytes after the one before.
struct observed_span {
  cmd_span cmds;
  const unsigned char* first_result = nullptr;

  const res& result(std::size_t k) const noexcept {
    return *reinterpret_cast<const res*>(first_result + k * cmds.stride);
  }
};

/// The spans of a list and of a trace whose elements are `Cmd` values
/// (`boxed`: `cmd_ref`s).
template <class Cmd>
cmd_span span_of(const std::vector<Cmd>& l, bool boxed) {
  return {reinterpret_cast<const unsigned char*>(l.data()), sizeof(Cmd), l.size(), boxed};
}
template <class Cmd>
observed_span span_of(const std::vector<std::pair<Cmd, res>>& l, bool boxed) {
  if (l.empty()) return {};
  return {{reinterpret_cast<const unsigned char*>(&l[0].first), sizeof(std::pair<Cmd, res>),
           l.size(), boxed},
          reinterpret_cast<const unsigned char*>(&l[0].second)};
}
/// The span of the commands of a braced list.
template <class Cmd>
cmd_span span_of(std::initializer_list<Cmd> l) {
  return {reinterpret_cast<const unsigned char*>(l.begin()), sizeof(Cmd), l.size(), false};
}
/// The spans of erased lists and traces.
inline cmd_span span_of(const std::vector<cmd_ref>& l) {
  return span_of(l, true);
}
inline observed_span span_of(const std::vector<std::pair<cmd_ref, res>>& l) {
  return span_of(l, true);
}

/// Owned copies of the commands of `l` (by the table's `copy_cmd`).
std::vector<cmd_ref> copies(const erased_spec& spec, cmd_span l);

/// A model state of an erased specification, owned.
class state_box {
 public:
  /// A state equal to the specification's initial state.
  static state_box initial(const erased_spec& spec);
  /// A copy of the state `p` points to (a value of the specification's type).
  static state_box copy_of(const erased_spec& spec, const void* p);
  state_box(const state_box& o);
  state_box(state_box&& o) noexcept : spec_(o.spec_), p_(std::exchange(o.p_, nullptr)) {}
  state_box& operator=(const state_box& o);
  state_box& operator=(state_box&& o) noexcept {
    swap(o);
    return *this;
  }
  ~state_box();
  const void* get() const noexcept { return p_; }
  void* get() noexcept { return p_; }

 private:
  state_box(const erased_spec& spec, void* p) noexcept : spec_(&spec), p_(p) {}
  void swap(state_box& o) noexcept {
    std::swap(spec_, o.spec_);
    std::swap(p_, o.p_);
  }
  const erased_spec* spec_;
  void* p_;
};

/// A system of an erased specification, from `init_sut`, deleted with the
/// box. Cleaning it up is the caller's business (an abandoned parallel run
/// deletes its system, when its commands return, without cleaning it up).
class sut_box {
 public:
  explicit sut_box(const erased_spec& spec);
  sut_box(const sut_box&) = delete;
  sut_box& operator=(const sut_box&) = delete;
  ~sut_box();
  void* get() noexcept { return p_; }

 private:
  const erased_spec& spec_;
  void* p_;
};

/// The candidates of the command arbitrary `arb` (from the table's
/// `cmd_arbitrary`, which must shrink) for `c`, each built when reached.
QCheck::Iter::iter<cmd_ref> cmd_candidates(const erased_spec* spec, std::shared_ptr<const void> arb,
                                           cmd_ref c);

template <class S>
struct erased_spec_of;

// ---------------------------------------------------------------------------

template <class S>
struct erased_spec_of {
  using cmd = typename S::cmd;
  using state = typename S::state;
  using sut = typename S::sut;
  using cmd_arb = QCheck::arbitrary<cmd>;

  static const cmd& c(const void* p) noexcept { return *static_cast<const cmd*>(p); }
  static const state& s(const void* p) noexcept { return *static_cast<const state*>(p); }

  /// An owned copy of `x`; its block comes from the thread's cache of freed
  /// blocks, as every drawn command and every candidate needs one.
  static cmd_ref ref(const cmd& x) { return table.copy_cmd(&x); }
  /// The erased form of a list of typed commands.
  static std::vector<cmd_ref> refs(const std::vector<cmd>& cmds) {
    return copies(table, span_of(cmds, false));
  }

  static void init_state_at(void* where) { ::new (where) state(initial_state<S>()); }
  static void destroy_states_at(void* first, std::size_t n) noexcept {
    std::destroy_n(static_cast<state*>(first), n);
  }
  static bool precond(const void* x, const void* p) { return S::precond(c(x), s(p)); }
  static void next_into(const void* x, const void* p, void* q) {
    *static_cast<state*>(q) = S::next_state(c(x), s(p));
  }
  static void swap_states(void* p, void* q) {
    using std::swap;
    swap(*static_cast<state*>(p), *static_cast<state*>(q));
  }
  static std::string show_state(const void* p) { return S::show_state(s(p)); }
  static constexpr std::string (*show_state_or_null())(const void*) {
    if constexpr (Shows_state<S>) {
      return &show_state;
    } else {
      return nullptr;
    }
  }

  // Each command's draws are marked for a fuzzer's command-level mutator
  // (`QCheck::Random_state::mark_command`).
  static std::string show_cmd(const void* x) { return S::show_cmd(c(x)); }
  static std::string own_cmd_kind(const void* x) { return S::cmd_kind(c(x)); }
  static constexpr std::string (*own_cmd_kind_or_null())(const void*) {
    if constexpr (names_cmd_kinds<S>) {
      return &own_cmd_kind;
    } else {
      return nullptr;
    }
  }
  static const cmd_arb& a(const void* p) noexcept { return *static_cast<const cmd_arb*>(p); }
  static std::shared_ptr<const void> cmd_arbitrary(const void* p) {
    using given = decltype(S::arb_cmd(s(p)));
    if constexpr (std::is_lvalue_reference_v<given> &&
                  std::is_same_v<std::remove_cvref_t<given>, cmd_arb>) {
      // A reference to a long-lived arbitrary (see "STM/spec.h"): pointed
      // to, not copied.
      return std::shared_ptr<const void>(std::shared_ptr<const void>(), &S::arb_cmd(s(p)));
    } else {
      return std::make_shared<const cmd_arb>(S::arb_cmd(s(p)));
    }
  }
  static bool prints(const void* p) { return a(p).print.has_value(); }
  static std::string print(const void* p, const void* x) { return (*a(p).print)(c(x)); }
  static bool shrinks(const void* p) { return a(p).shrink.has_value(); }
  static bool shrink(const void* p, const void* x, QCheck::Iter::consumer<cmd_ref> k) {
    return (*a(p).shrink)(c(x))(
        [&k](const cmd& candidate) { return table.offer_copy(k, &candidate); });
  }
  static void gen_at(const void* p, void* where, QCheck::Random_state& st) {
    ::new (where) cmd(a(p).gen(st));
  }
  static void draw_at(const void* p, void* where, QCheck::Random_state& st) {
    ::new (where) cmd(S::arb_cmd(s(p)).gen(st));
  }

  static void* new_sut() { return new sut(S::init_sut()); }
  static void cleanup(void* p) { S::cleanup(*static_cast<sut*>(p)); }
  static void delete_sut(void* p) noexcept { delete static_cast<sut*>(p); }
  static res run(const void* x, void* p) { return S::run(c(x), *static_cast<sut*>(p)); }
  static bool postcond(const void* x, const void* p, const res& r) {
    return S::postcond(c(x), s(p), r);
  }

  static std::size_t state_hash(const void* p) { return std::hash<state>{}(s(p)); }
  static bool states_equal(const void* p, const void* q) { return s(p) == s(q); }
  static bool state_less(const void* p, const void* q) { return s(p) < s(q); }
  static constexpr bool hashed = remembers_states<S> && hashable_state<state>;
  static constexpr bool ordered = remembers_states<S> && !hashable_state<state>;
  static constexpr std::size_t (*state_hash_or_null())(const void*) {
    if constexpr (hashed) {
      return &state_hash;
    } else {
      return nullptr;
    }
  }
  static constexpr bool (*states_equal_or_null())(const void*, const void*) {
    if constexpr (hashed) {
      return &states_equal;
    } else {
      return nullptr;
    }
  }
  static constexpr bool (*state_less_or_null())(const void*, const void*) {
    if constexpr (ordered) {
      return &state_less;
    } else {
      return nullptr;
    }
  }

  static bool invariant(const void* p, void* q) {
    return S::invariant(s(p), *static_cast<sut*>(q));
  }
  static constexpr bool (*invariant_or_null())(const void*, void*) {
    if constexpr (Has_invariant<S>) {
      return &invariant;
    } else {
      return nullptr;
    }
  }
  static void init_run() { S::init_run(); }
  static constexpr void (*init_run_or_null())() {
    if constexpr (Inits_run<S>) {
      return &init_run;
    } else {
      return nullptr;
    }
  }

  static std::string cpp_cmd(const void* x) { return S::cpp_cmd(c(x)); }
  static constexpr std::string (*cpp_cmd_or_null())(const void*) {
    if constexpr (Writes_cpp<S>) {
      return &cpp_cmd;
    } else {
      return nullptr;
    }
  }
  static std::string spec_name() { return cpp_type_name(typeid(S)); }

  static constexpr erased_spec table = {
      &init_state_at,
      &Plist::copy_at<state>,
      &destroy_states_at,
      sizeof(state),
      alignof(state),
      &precond,
      &next_into,
      &swap_states,
      show_state_or_null(),
      &show_cmd,
      &Plist::copy_at<cmd>,
      own_cmd_kind_or_null(),
      &cmd_arbitrary,
      &prints,
      &print,
      &shrinks,
      &shrink,
      &gen_at,
      &new_sut,
      &cleanup,
      &delete_sut,
      &run,
      &postcond,
      arb_cmd_ignores_state<S>,
      shrink_mode<S>,
      max_cmds<S>,
      state_hash_or_null(),
      states_equal_or_null(),
      state_less_or_null(),
      invariant_or_null(),
      init_run_or_null(),
      &draw_at,
      std::is_trivially_destructible_v<cmd> ? nullptr : &Plist::destroy_at<cmd>,
      sizeof(cmd),
      alignof(cmd),
      cpp_cmd_or_null(),
      &spec_name,
  };
};

}  // namespace STM::detail
