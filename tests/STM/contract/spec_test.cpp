// A small specification of the graph written against the contract: it must
// satisfy the concept, and its run and postcondition must recognise the
// result of check_path through the witness.
#include "STM/spec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "path/path.h"
#include "qcheck/gen.h"
#include "util/protect.h"

namespace {

// The model is a count of add_vertex commands, not of distinct vertices: adding 3 twice gives 2.
// run changes the graph in place, while next_state returns a new state and leaves the old one as
// it was.
struct graph_spec {
  struct add_vertex {
    std::int64_t v;
  };
  struct check_path {
    std::int64_t a, b;
  };
  using cmd = std::variant<add_vertex, check_path>;
  struct state {
    std::int64_t vertices = 0;
  };
  using sut = Path::t<std::int64_t>;
  using check_result = Values::result<bool, Exn::value>;

  // run packs with this printer and postcond unpacks with it, so the two sides agree on the
  // witness.
  static const STM::rtype_show<check_result>& check_show() {
    static const auto s = STM::result(STM::bool_, STM::exn);
    return s;
  }

  // Generates only add_vertex, with values from 0 to 5, and ignores the state. The test below
  // builds its check_path by hand.
  static QCheck::arbitrary<cmd> arb_cmd(const state&) {
    return QCheck::make<cmd>(QCheck::Gen::map([](std::int64_t v) -> cmd { return add_vertex{v}; },
                                              QCheck::Gen::int_bound(5)));
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (auto* v = std::get_if<add_vertex>(&c)) return "add_vertex " + std::to_string(v->v);
    return "check_path";
  }
  static state next_state(const cmd& c, const state& s) {
    return std::holds_alternative<add_vertex>(c) ? state{s.vertices + 1} : s;
  }
  static sut init_sut() { return Path::empty<std::int64_t>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& g) {
    if (auto* v = std::get_if<add_vertex>(&c)) {
      Path::add_vertex(v->v, g);
      return STM::res(STM::unit, Values::unit{});
    }
    // A named reference: clang 14 lets no lambda capture a structured binding.
    const check_path& p = std::get<check_path>(c);
    // protect turns an exception from check_path into an error result, so run returns normally and
    // postcond can judge the failure.
    return STM::res(check_show(), Util::protect([&] { return Path::check_path(p.a, p.b, g); }));
  }
  // Agrees unless check_path raised Not_found.
  static bool postcond(const cmd&, const state&, const STM::res& r) {
    // v is null when r carries another witness, as the unit result of add_vertex does, and the
    // postcondition then holds.
    const check_result* v = r.get(check_show());
    return v == nullptr || !(v->is_error() && v->error().is<Exn::Not_found>());
  }
};

static_assert(STM::Spec<graph_spec>);

struct no_postcond : graph_spec {
  // Hides the inherited postcond whatever its parameters, leaving the concept only a function of
  // the wrong shape.
  static void postcond() {}
};
static_assert(!STM::Spec<no_postcond>);

// Offers what graph_spec offers except that init_state is a constant, which cannot be called as
// init_state().
struct init_state_as_data {
  using cmd = graph_spec::cmd;
  using state = graph_spec::state;
  using sut = graph_spec::sut;
  [[maybe_unused]] static inline const state init_state{};
  static QCheck::arbitrary<cmd> arb_cmd(const state& s) { return graph_spec::arb_cmd(s); }
  static std::string show_cmd(const cmd& c) { return graph_spec::show_cmd(c); }
  static state next_state(const cmd& c, const state& s) { return graph_spec::next_state(c, s); }
  static sut init_sut() { return graph_spec::init_sut(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }
  static STM::res run(const cmd& c, sut& g) { return graph_spec::run(c, g); }
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    return graph_spec::postcond(c, s, r);
  }
};
static_assert(!STM::Spec<init_state_as_data>);

TEST(Spec, RunAndPostconditionMeetThroughTheWitness) {
  using S = graph_spec;
  S::sut g = S::init_sut();
  S::state s = S::init_state();
  S::cmd add = S::add_vertex{3};
  STM::res r1 = S::run(add, g);
  EXPECT_EQ(STM::show_res(r1), "()");
  EXPECT_TRUE(S::postcond(add, s, r1));
  // Comes after the postcondition, which is judged against the state before the command.
  s = S::next_state(add, s);

  S::cmd check = S::check_path{3, 3};
  STM::res r2 = S::run(check, g);
  // Vertex 3 is present but no edge was added. The path from 3 to 3 is expected to raise
  // Not_found, the one outcome postcond rejects.
  EXPECT_EQ(STM::show_res(r2), "Error (Not_found)");
  EXPECT_FALSE(S::postcond(check, s, r2));
  EXPECT_EQ(s.vertices, 1);
  S::cleanup(g);
}

}  // namespace
