// Long inputs on a small stack: 10,000-command sequences generated, checked,
// run, shrunk and reported, and graphs and model states of 10^6 vertices
// destroyed, each on a thread whose stack a recursion as deep as the input
// would overflow (see small_stack.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "main/spec.h"
#include "path/path.h"
#include "qcheck/random.h"
#include "qcheck/test.h"
#include "small_stack.h"
#include "support/make_test_peer.h"

namespace {

using Main::STMTests;
using Internal = STMTests::Internal;
using Helpers = STM::Internal::Make_test_peer<Main::Spec>;
using cmd_list = STMTests::cmd_list;

constexpr std::int64_t long_length = 10000;

// Fails the child with a message when `ok` is false.
#define CHILD_REQUIRE(ok)                                   \
  do {                                                      \
    if (!(ok)) {                                            \
      std::fprintf(stderr, "line %d: %s\n", __LINE__, #ok); \
      return 1;                                             \
    }                                                       \
  } while (false)

void expect_clean(const Support::outcome& o) {
  EXPECT_EQ(o.signal, 0) << "the child died (a stack overflow?)\n" << o.err;
  EXPECT_EQ(o.exit_status, 0) << o.err << o.out;
}

// 10,000 generated commands with every Check_path replaced by an Add_vertex
// of its first vertex: a valid sequence that breaks no postcondition (a valid
// Check_path always does, since the graph's check_path always raises).
cmd_list long_passing_sequence(std::int64_t seed) {
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  cmd_list cmds = Helpers::gen_cmds(Internal::spec_arb(), Main::init_state(), long_length)(st);
  for (Main::cmd& c : cmds) {
    if (const auto* p = std::get_if<Main::Check_path>(&c)) c = Main::Add_vertex{p->a};
  }
  return cmds;
}

// The same sequence ending with a valid Check_path: it fails at its last call.
cmd_list long_failing_sequence(std::int64_t seed) {
  cmd_list cmds = long_passing_sequence(seed);
  cmds.push_back(Main::Add_vertex{5});
  cmds.push_back(Main::Check_path{5, 6});
  return cmds;
}

TEST(Long_sequences, GeneratedAndCheckedWithoutDeepRecursion) {
  expect_clean(Robustness::in_child_on_small_stack([] {
    QCheck::Random_state st = QCheck::Random_state::make(7);
    const cmd_list cmds =
        Helpers::gen_cmds(Internal::spec_arb(), Main::init_state(), long_length)(st);
    CHILD_REQUIRE(static_cast<std::int64_t>(cmds.size()) == long_length);
    // Generated Check_path vertices are drawn from the whole native range, so
    // nearly every one breaks its precondition; the list is valid exactly
    // when none of them names a vertex added before it.
    bool want_ok = true;
    std::vector<std::int64_t> seen;
    for (const Main::cmd& c : cmds) {
      if (const auto* v = std::get_if<Main::Add_vertex>(&c)) seen.push_back(v->v);
      if (const auto* e = std::get_if<Main::Add_edge>(&c)) {
        seen.push_back(e->a);
        seen.push_back(e->b);
      }
      if (const auto* p = std::get_if<Main::Check_path>(&c)) {
        bool known = false;
        for (std::int64_t x : seen) known = known || x == p->a;
        want_ok = want_ok && known;
      }
    }
    CHILD_REQUIRE(Internal::cmds_ok(Main::init_state(), cmds) == want_ok);
    CHILD_REQUIRE(Internal::cmds_ok(Main::init_state(), long_passing_sequence(7)));
    // The arbitrary prints one command per line.
    const QCheck::arbitrary<cmd_list> arb = Internal::arb_cmds(Main::init_state());
    CHILD_REQUIRE(arb.print.has_value());
    const std::string text = (*arb.print)(cmds);
    CHILD_REQUIRE(std::count(text.begin(), text.end(), '\n') >= long_length - 1);
    return 0;
  }));
}

TEST(Long_sequences, RunAgainstTheModelPassingAndFailing) {
  expect_clean(Robustness::in_child_on_small_stack([] {
    const cmd_list good = long_passing_sequence(11);
    Main::sut g = Main::init_sut();
    CHILD_REQUIRE(!STMTests::check_disagree(Main::vetra_postcond, Main::init_state(), g, good));
    Main::cleanup(g);
    CHILD_REQUIRE(STMTests::agree_prop(Main::check_init_state, Main::vetra_postcond, good));

    const cmd_list bad = long_failing_sequence(11);
    Main::sut h = Main::init_sut();
    const auto found = STMTests::check_disagree(Main::vetra_postcond, Main::init_state(), h, bad);
    Main::cleanup(h);
    CHILD_REQUIRE(found.has_value());
    CHILD_REQUIRE(found->first.size() == bad.size());  // every call up to the last
    try {
      STMTests::agree_prop(Main::check_init_state, Main::vetra_postcond, bad);
      CHILD_REQUIRE(false);
    } catch (const QCheck::Test::User_fail& e) {
      // The reproduction program replays every call: two lines per call.
      const std::string& m = e.message();
      CHILD_REQUIRE(m.rfind("Quorel specification violation in function ", 0) == 0);
      CHILD_REQUIRE(std::count(m.begin(), m.end(), '\n') > 2 * long_length);
    }
    return 0;
  }));
}

TEST(Long_sequences, ShrinkCandidatesOfALongSequence) {
  expect_clean(Robustness::in_child_on_small_stack([] {
    // Few edges, so that the validity check of each candidate stays cheap
    // (the model's successor lookup is linear in the edges).
    cmd_list cmds = long_failing_sequence(13);
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      if (const auto* e = std::get_if<Main::Add_edge>(&cmds[i]); e && i % 20 != 0)
        cmds[i] = Main::Add_vertex{e->a};
    }
    const QCheck::arbitrary<cmd_list> arb = Internal::arb_cmds(Main::init_state());
    CHILD_REQUIRE(arb.shrink.has_value());
    // Walks all the candidates of a list, then goes on with the longest of
    // them, as the check loop does when only the last candidate fails.
    std::int64_t seen = 0;
    cmd_list current = cmds;
    while (seen < 400 && !current.empty()) {
      std::optional<cmd_list> longest;
      bool all_shorter = true, all_valid = true;
      (*arb.shrink)(current)([&](const cmd_list& c) {
        ++seen;
        // The commands have no shrinker of their own: every candidate removes some.
        all_shorter = all_shorter && c.size() < current.size();
        all_valid = all_valid && Internal::cmds_ok(Main::init_state(), c);
        if (!longest || c.size() > longest->size()) longest = c;
        return true;
      });
      CHILD_REQUIRE(all_shorter);
      CHILD_REQUIRE(all_valid);  // the shrinker offers only valid sequences
      if (!longest) break;
      current = std::move(*longest);
    }
    CHILD_REQUIRE(seen >= 400);
    CHILD_REQUIRE(current.size() + 20 < cmds.size());
    return 0;
  }));
}

TEST(Long_sequences, FullShrinkThroughTheCheckLoop) {
  expect_clean(Robustness::in_child_on_small_stack([] {
    const cmd_list start = long_failing_sequence(17);
    QCheck::arbitrary<cmd_list> arb = Internal::arb_cmds(Main::init_state());
    arb.gen = [start](QCheck::Random_state&) { return start; };
    const QCheck::Test::t test = QCheck::Test::make(1, "long", arb, [](const cmd_list& l) {
      return STMTests::agree_prop(Main::check_init_state, Main::vetra_postcond, l);
    });
    QCheck::Random_state st = QCheck::Random_state::make(1);
    const QCheck::Test::result r = QCheck::Test::check(test, st);
    CHILD_REQUIRE(r.outcome == QCheck::Test::state::failed);
    CHILD_REQUIRE(r.instances.size() == 1);
    CHILD_REQUIRE(r.instances[0].shrink_steps > 0);
    // The smallest failing list: one command that adds the vertex, then the
    // Check_path from it.
    const std::string& text = r.instances[0].text;
    CHILD_REQUIRE(std::count(text.begin(), text.end(), '\n') <= 3);
    CHILD_REQUIRE(text.find("check_path") != std::string::npos);
    CHILD_REQUIRE(r.instances[0].messages.size() == 1);
    return 0;
  }));
}

TEST(Long_structures, MillionVertexGraphAndModelAreFreedIteratively) {
  expect_clean(Robustness::in_child_on_small_stack([] {
    constexpr std::int64_t n = 1000000;
    {
      Path::t<std::int64_t> g = Path::empty<std::int64_t>();
      for (std::int64_t i = 0; i < n; ++i) Path::add_vertex<std::int64_t>(i, g);
      // Edges from one vertex: each entry's successor list shares the tail of
      // the one before, so the lists nest a million deep.
      for (std::int64_t i = 0; i < n; ++i) Path::add_edge<std::int64_t>(0, i, g);
      CHILD_REQUIRE(Path::assoc<std::int64_t>(0, g.edges).head() == n - 1);
    }
    {
      Main::state s = Main::init_state();
      for (std::int64_t i = 0; i < n; ++i) s = Main::next_state(Main::Add_vertex{i}, s);
      const Main::state copy = s;  // shared tails: both go away together
      CHILD_REQUIRE(copy == s);
    }
    return 0;
  }));
}

TEST(Long_structures, TheCheckReallyCatchesADeepRecursion) {
  // The harness itself: a recursion of 10^6 frames must kill the child.
  const Support::outcome o = Robustness::in_child_on_small_stack([] {
    struct deep {
      // A frame with a volatile array, which the compiler cannot fold away.
      static std::int64_t down(std::int64_t n) {
        volatile char pad[64];
        pad[0] = static_cast<char>(n);
        return n == 0 ? 0 : 1 + down(n - 1) + (pad[0] - static_cast<char>(n));
      }
    };
    return deep::down(1000000) == 1000000 ? 0 : 1;
  });
  // Killed by the overflow, or stopped by the sanitizer's stack check.
  EXPECT_TRUE(o.signal != 0 || o.exit_status != 0) << "a deep recursion ran on the small stack";
}

}  // namespace
