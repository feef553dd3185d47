// The Path specification: command texts and generation, the model, the
// execution of commands and the annotation-derived postcondition check.
#include <gtest/gtest.h>

#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "main/locations.h"
#include "main/spec.h"
#include "qcheck/gen.h"
#include "qcheck/random.h"
#include "util/protect.h"
#include "vetra_runtime/init.h"

namespace {

using namespace Main;
using check_result = Values::result<bool, Exn::value>;

// The rows fix how integers are written: a negative argument goes in parentheses, as in
// `add_vertex (-1) sut`, while zero and positive ones stand bare. A Check_path is also wrapped in
// `protect (fun () -> ...)`. The last row holds both ends of the range, 2^62 - 1 and -2^62.
TEST(Commands, Texts) {
  struct row {
    cmd c;
    const char* text;
  };
  const row rows[] = {
      {Add_vertex{3}, "add_vertex 3 sut"},
      {Add_vertex{0}, "add_vertex 0 sut"},
      {Add_vertex{-1}, "add_vertex (-1) sut"},
      {Add_edge{1, 2}, "add_edge 1 2 sut"},
      {Add_edge{-7, 0}, "add_edge (-7) 0 sut"},
      {Check_path{4, 5}, "protect (fun () -> check_path 4 5 sut)"},
      {Check_path{-2, -3}, "protect (fun () -> check_path (-2) (-3) sut)"},
      {Add_edge{4611686018427387903, -4611686018427387904},
       "add_edge 4611686018427387903 (-4611686018427387904) sut"},
  };
  for (const row& r : rows) EXPECT_EQ(show_cmd(r.c), r.text);
}

TEST(Commands, GenerationIgnoresTheStateAndDrawsTheSecondIntegerFirst) {
  const state other{vertex_list{1, 2}, edge_list{}};
  for (std::int64_t seed = 0; seed < 200; ++seed) {
    // All three generators start from the same position, so `a` and `b` must yield equal commands
    // whatever state is passed, and `replay` can repeat the draws one at a time.
    QCheck::Random_state a = QCheck::Random_state::make(seed);
    QCheck::Random_state b = a;
    QCheck::Random_state replay = a;
    const cmd from_init = arb_cmd(init_state()).gen(a);
    const cmd from_other = arb_cmd(other).gen(b);
    EXPECT_EQ(from_init, from_other);
    // By hand: the case index, then the integers, the second one first.
    const std::int64_t index = QCheck::Gen::int_bound(2)(replay);
    // This draw ends up in the last field of the command. With index 1 and draws 8 then 3, the
    // expected command is Add_edge{3, 8}; swapping the order of the draws in the generator would
    // change the commands a given seed produces.
    const std::int64_t first_draw = QCheck::Gen::int_()(replay);
    cmd expected = Add_vertex{first_draw};
    if (index > 0) {
      const std::int64_t second_draw = QCheck::Gen::int_()(replay);
      expected = index == 1 ? cmd(Add_edge{second_draw, first_draw})
                            : cmd(Check_path{second_draw, first_draw});
    }
    EXPECT_EQ(from_init, expected) << "seed " << seed;
  }
  // No shrinker is set on the generator, though a printer is, and that printer gives the same text
  // as show_cmd.
  EXPECT_FALSE(arb_cmd(init_state()).shrink.has_value());
  ASSERT_TRUE(arb_cmd(init_state()).print.has_value());
  EXPECT_EQ((*arb_cmd(init_state()).print)(Add_vertex{-1}), "add_vertex (-1) sut");
}

TEST(Commands, GeneratedIntegersCoverTheNativeRange) {
  // A fixed seed makes the counts below the same on each run, so their threshold cannot fail by
  // chance.
  QCheck::Random_state st = QCheck::Random_state::make(11);
  int cases[3] = {0, 0, 0};
  bool negative = false, wide = false;
  // Besides the bounds of a 63-bit signed integer, this records whether a negative value and one
  // beyond 2^40 in magnitude turned up. Bounds alone would also hold for a generator that draws
  // small numbers.
  auto look = [&](std::int64_t x) {
    EXPECT_GE(x, -4611686018427387904);
    EXPECT_LE(x, 4611686018427387903);
    negative = negative || x < 0;
    wide = wide || x > (std::int64_t{1} << 40) || x < -(std::int64_t{1} << 40);
  };
  for (int i = 0; i < 600; ++i) {
    const cmd c = arb_cmd(init_state()).gen(st);
    ++cases[c.index()];
    if (const auto* v = std::get_if<Add_vertex>(&c)) look(v->v);
    if (const auto* e = std::get_if<Add_edge>(&c)) look(e->a), look(e->b);
    if (const auto* p = std::get_if<Check_path>(&c)) look(p->a), look(p->b);
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(wide);
  for (int n : cases) EXPECT_GT(n, 150);  // about 200 each
}

TEST(Model, StepsAsTheGraphDoes) {
  // Traced: the first edge gives vertices {1, 2} and the entry 1 -> {2}. The second puts 1 and 3
  // in front of the vertices and adds a new entry 1 -> {3, 2}, which shadows the older one without
  // removing it.
  state s = next_state(Add_edge{1, 2}, init_state());
  s = next_state(Add_edge{1, 3}, s);
  EXPECT_EQ(s.vertices, (vertex_list{1, 3, 1, 2}));
  EXPECT_EQ(s.edges, (edge_list{{1, vertex_list{3, 2}}, {1, vertex_list{2}}}));
  EXPECT_EQ(assoc(1, s.edges), (vertex_list{3, 2}));
  // A vertex without an entry has the empty list as its successors, so a lookup needs no prior
  // check.
  EXPECT_EQ(assoc(9, s.edges), vertex_list{});

  // The same two commands run on the real graph must leave the lists the model predicts,
  // duplicates and shadowed entries included.
  sut g = init_sut();
  run(Add_edge{1, 2}, g);
  run(Add_edge{1, 3}, g);
  EXPECT_EQ(g.vertices, s.vertices);
  EXPECT_EQ(g.edges, s.edges);

  // Adding a vertex twice keeps both copies: the vertices form a list, not a set.
  const state twice = next_state(Add_vertex{7}, next_state(Add_vertex{7}, init_state()));
  EXPECT_EQ(twice.vertices, (vertex_list{7, 7}));
  EXPECT_TRUE(twice.edges.empty());
  // A transition leaves its argument as it was, and Check_path changes nothing.
  const state before = s;
  EXPECT_EQ(next_state(Check_path{1, 2}, s), before);
  // The result is dropped on purpose: the call matters for what it must not do to `s`, which is
  // compared with its saved copy next.
  next_state(Add_vertex{4}, s);
  EXPECT_EQ(s, before);
  EXPECT_EQ(init_state(), (state{}));
}

TEST(Model, Preconditions) {
  const cmd check = Check_path{5, 9};
  EXPECT_FALSE(precond(check, init_state()));
  EXPECT_TRUE(precond(check, next_state(Add_vertex{5}, init_state())));
  // Add_edge{9, 5} puts 5 second in the vertex list, so the first endpoint of the check is found
  // behind the front as well.
  EXPECT_TRUE(precond(check, next_state(Add_edge{9, 5}, init_state())));
  // The second endpoint may be unknown to the graph: 123456 was not added, yet the precondition
  // holds because 5 was.
  EXPECT_TRUE(precond(Check_path{5, 123456}, next_state(Add_vertex{5}, init_state())));
  EXPECT_TRUE(precond(Add_vertex{1}, init_state()));
  EXPECT_TRUE(precond(Add_edge{1, 2}, init_state()));
}

class Execution : public ::testing::Test {
 protected:
  // Runs once before the first test of this suite, not once per test.
  static void SetUpTestSuite() { Vetra_runtime::initialise(); }
};

TEST_F(Execution, RunPacksTheOutcomes) {
  sut g = init_sut();
  const STM::res added = run(Add_vertex{1}, g);
  EXPECT_EQ(show_res(added), "()");
  EXPECT_TRUE(added.type().is(STM::Unit));
  // The exception does not escape from `run`; it comes back as the Error side of a result, with
  // the witness for a bool or an exception.
  const STM::res checked = run(Check_path{1, 2}, g);
  EXPECT_EQ(show_res(checked), "Error (Not_found)");
  EXPECT_EQ(checked.type(), STM::result(STM::bool_, STM::exn).type());
  // The graph is as it was before the check.
  EXPECT_EQ(g.vertices, vertex_list{1});
  // This postcondition accepts the Not_found result. The same outcome is reported as a violation
  // by vetra_postcond, so the two checks must be kept apart.
  EXPECT_TRUE(postcond(Check_path{1, 2}, init_state(), checked));
}

TEST_F(Execution, OnlyANotFoundFromCheckPathIsReported) {
  const STM::rtype_show<check_result> show = STM::result(STM::bool_, STM::exn);
  // Gives each row the witness Check_path really returns, so that the rows built with it differ in
  // the outcome alone.
  auto result_of = [&](check_result r) { return STM::res(show, std::move(r)); };
  sut g = init_sut();
  // The graph is empty, so the check raises Not_found, and vetra_postcond turns that packed error
  // into a report.
  const std::optional<Vetra_runtime_qcheck_stm::report> found =
      vetra_postcond(Check_path{1, 2}, init_state(), run(Check_path{1, 2}, g));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->module_name, "Path");
  EXPECT_EQ(found->init_sut_text, "empty ()");
  EXPECT_EQ(found->expected, Vetra_runtime_qcheck_stm::expected_result::exception("Not_found"));
  EXPECT_EQ(found->function_name, "check_path");
  ASSERT_EQ(found->terms.size(), 1u);
  EXPECT_EQ(found->terms[0].first, "false");
  EXPECT_EQ(found->terms[0].second, Locations::check_path_not_found());
  // A second failing run gives an equal report.
  EXPECT_EQ(vetra_postcond(Check_path{3, 4}, state{vertex_list{3}, {}}, run(Check_path{3, 4}, g)),
            found);

  struct row {
    const char* name;
    cmd c;
    STM::res r;
  };
  // Each row misses a condition for a report: the outcome is a success or another exception, the
  // witness is not a result, or the command is not Check_path. The add_vertex row carries a
  // genuine Not_found, which shows that the command is looked at and not the outcome alone.
  const row quiet[] = {
      {"success true", Check_path{1, 2}, result_of(check_result::ok(true))},
      {"success false", Check_path{1, 2}, result_of(check_result::ok(false))},
      {"another exception", Check_path{1, 2},
       result_of(check_result::error(Exn::value::of(Exn::Invalid_argument("x"))))},
      {"another witness", Check_path{1, 2}, STM::res(STM::unit, Values::unit{})},
      {"option witness", Check_path{1, 2},
       STM::res(STM::option(STM::bool_), std::optional<bool>{})},
      {"add_vertex", Add_vertex{1}, run(Check_path{1, 2}, g)},
      {"add_edge with an unexpected witness", Add_edge{1, 2}, STM::res(STM::int_, std::int64_t{3})},
  };
  for (const row& r : quiet) EXPECT_FALSE(vetra_postcond(r.c, init_state(), r.r)) << r.name;
}

}  // namespace
