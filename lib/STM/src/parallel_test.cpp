// The parallel test over the table of a specification: the triple walks and
// the run on two threads, compiled once here for every specification.
#include "STM/parallel_test.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "STM/parallel_walks.h"
#include "STM/triple_walks.h"
#include "erased_model.h"
#include "exn/exn.h"
#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "run_context.h"
#include "util/vertical.h"

namespace STM::detail {
namespace {

/// The keys of settled states through the table.
struct erased_keys {
  // Not owned: the table must outlive each set built with these keys. The hash and order entries
  // may be null in it, so hash and less may be called only after the matching entry was found set.
  const erased_spec* spec = nullptr;
  std::size_t hash(const state_box& s) const { return spec->state_hash(s.get()); }
  bool equal(const state_box& a, const state_box& b) const {
    return spec->states_equal(a.get(), b.get());
  }
  bool less(const state_box& a, const state_box& b) const {
    return spec->state_less(a.get(), b.get());
  }
};

/// The record of settled states of one search: the set the table's keys
/// allow, as the typed engine chooses it for the specification.
class erased_settled {
 public:
  // Hashing wins over ordering: a table with both state_hash and state_less gets the hashed set.
  // With neither, the variant keeps its first alternative, no_settled_states, which needs no keys.
  explicit erased_settled(const erased_spec& spec) {
    const erased_keys keys{&spec};
    if (spec.state_hash != nullptr) {
      set_.emplace<hashed>(hashed_set(0, Internal::walk::entry_hash<erased_keys>{keys},
                                      Internal::walk::entry_equal<erased_keys>{keys}));
    } else if (spec.state_less != nullptr) {
      set_.emplace<ordered>(ordered_set(Internal::walk::entry_less<erased_keys>{keys}));
    }
  }
  bool contains(std::size_t i, std::size_t j, const state_box& s) {
    return std::visit([&](auto& set) { return set.contains(i, j, s); }, set_);
  }
  void insert(std::size_t i, std::size_t j, const state_box& s) {
    std::visit([&](auto& set) { set.insert(i, j, s); }, set_);
  }

 private:
  using hashed_set = Internal::walk::hashed_entries<state_box, erased_keys>;
  using ordered_set = Internal::walk::ordered_entries<state_box, erased_keys>;
  using hashed = Internal::walk::settled_states<state_box, hashed_set>;
  using ordered = Internal::walk::settled_states<state_box, ordered_set>;
  // The alternative is fixed by the constructor; contains and insert visit whichever one is held,
  // so the search never asks which keys the table has.
  std::variant<Internal::walk::no_settled_states<state_box>, hashed, ordered> set_;
};

/// The walks' access to an erased specification (see "STM/triple_walks.h"
/// and "STM/parallel_walks.h").
struct erased_access : erased_model {
  using sut = sut_box;
  /// Shared: the access is copied into every generator, shrinker and run.
  std::shared_ptr<const state_box> init_state;

  // Builds the initial state once, and copies of the access then share it as const. The table is
  // kept by pointer only, so it must outlive every copy.
  explicit erased_access(const erased_spec& s)
      : erased_model{&s}, init_state(std::make_shared<const state_box>(state_box::initial(s))) {}

  const state& init() const { return *init_state; }
  // step changes the state it is given, so it works on a copy here and the caller's state stays
  // usable for the other interleavings.
  state next(const cmd& c, const state& s) const {
    state next = s;
    step(c, next);
    return next;
  }
  bool postcond(const cmd& c, const state& s, const res& r) const {
    return spec->postcond(c.get(), s.get(), r);
  }
  // Each call gives a new, empty set, so nothing settled in one search leaks into another.
  erased_settled settled() const { return erased_settled(*spec); }
  // The arbitrary is built just to be asked; the temporary owner lives to the end of the
  // expression, which keeps the raw pointer valid during the call.
  bool shrinks_at(const state& s) const {
    return spec->shrinks(spec->cmd_arbitrary(s.get()).get());
  }
  // The candidates depend on the state, as the arbitrary is built for it. The question whether it
  // shrinks must come before the move, which gives the arbitrary away to cmd_candidates.
  QCheck::Iter::iter<cmd> shrink_at(const cmd& c, const state& s) const {
    std::shared_ptr<const void> arb = spec->cmd_arbitrary(s.get());
    if (!spec->shrinks(arb.get())) return QCheck::Iter::empty<cmd>();
    return cmd_candidates(spec, std::move(arb), c);
  }
  std::string show_cmd(const cmd& c) const { return spec->show_cmd(c.get()); }
  sut make_sut() const { return sut(*spec); }
  void cleanup(sut& x) const { spec->cleanup(x.get()); }
  // An exception from the command is let through on purpose: run_side catches it and records it as
  // the command's result.
  res run(const cmd& c, sut& x) const { return spec->run(c.get(), x.get()); }
};

}  // namespace

}  // namespace STM::detail

namespace STM {

// Thrown by run_triple once the limit has passed; its message tells how many commands of each list
// had returned.
Parallel_timeout::Parallel_timeout(std::string message)
    : exception("STM.Parallel_timeout", {std::move(message)}) {}

}  // namespace STM

namespace STM::detail {

// Builds an access, and so an initial state, for each call; the test made by parallel_test shares
// one access among its generator, shrinker and runs.
bool parallel_prop(const erased_spec& spec, const erased_triple& t, const parallel_options& opts) {
  return Internal::walk::parallel_prop(erased_access(spec), t, opts);
}

// Checks the options before building anything, then assembles generator, printer, shrinker and
// property around one access. The closures hold the address of spec, not a copy, so the table must
// live as long as the returned test.
QCheck::Test::t parallel_test(const erased_spec& spec, std::int64_t count, std::string name,
                              const parallel_options& opts, const shrink_options& shrinking_opts) {
  // An empty prefix is allowed, so 0 passes here, while par_len and repeat need at least 1.
  if (opts.seq_len < 0) throw Exn::Invalid_argument("parallel_test: seq_len must be >= 0");
  if (opts.par_len < 1) throw Exn::Invalid_argument("parallel_test: par_len must be >= 1");
  if (opts.repeat < 1) throw Exn::Invalid_argument("parallel_test: repeat must be >= 1");
  if (opts.time_limit.count() <= 0)
    throw Exn::Invalid_argument("parallel_test: time_limit must be positive");
  const erased_access access(spec);
  const erased_spec* table = &spec;
  // Serves for the prefix and for both parallel lists: each command is drawn from the arbitrary of
  // the state passed in.
  auto draw = [table](const state_box& s, QCheck::Random_state& st) {
    return table->draw(s.get(), st);
  };
  auto elem = [access](const cmd_ref& c, const state_box& s) { return access.shrink_at(c, s); };
  QCheck::Gen::gen<erased_triple> gen =
      Internal::walk::triple_gen(access, opts.seq_len, opts.par_len, draw, draw, draw);
  QCheck::Print::string_of<erased_triple> print = [table](const erased_triple& t) {
    return Util::print_triple_vertical(
        [table](const cmd_ref& c) { return table->show_cmd(c.get()); }, t);
  };
  // The same element shrinker is given for all three lists; the state it receives decides which
  // candidates a command has.
  QCheck::Shrink::shrinker<erased_triple> shrink =
      Internal::walk::shrink_triple(access, elem, elem, elem);
  // The thorough shrinker wraps the standard one and runs it first, so the added candidates are
  // tried only after the standard ones are exhausted.
  if (resolved_shrink_mode(shrinking_opts.mode, spec.shrink_mode) == shrinking::thorough) {
    shrink = Internal::walk::thorough_triple_shrinker(access, std::move(shrink));
  }
  // Applied last so that the budget counts standard and thorough candidates together; wrapped
  // earlier, it would leave the thorough ones unbounded.
  shrink = budgeted(std::move(shrink), shrinking_opts.budget);
  QCheck::arbitrary<erased_triple> arb =
      QCheck::make<erased_triple>(std::move(gen), std::move(print), std::move(shrink));
  // The wrapper gives each run the context in which the budget is counted. Without it
  // within_budget returns true every time and the shrinker would never be cut short. The options
  // are captured by value, so the caller's may go away.
  return with_run_context(QCheck::Test::make(
      count, std::move(name), std::move(arb), [access, opts](const erased_triple& t) {
        return Internal::walk::parallel_prop(access, t, opts);
      }));
}

}  // namespace STM::detail
