// The sources of the lists engine: each list, and the prefix, drawn and
// shrunk by its own source from the state it starts in, the same for a
// triple (which the engine shrinks as two lists); and the shapes it refuses.
// A typed source owns its function of the state, and each arbitrary it
// gives is owned apart from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/detail/triple_engine.h"
#include "exn/exn.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "support/caught.h"
#include "support/counting_counter_spec.h"

namespace {
namespace list_sources_test {

using namespace Counter;
using typed = STM::detail::typed_sequences<careful>;
using STM::detail::cmd_ref;
using STM::detail::erased_list;
using STM::detail::erased_lists;
namespace Gen = QCheck::Gen;

/// A source whose commands are tagged by `tag`: drawn as `get` of
/// 100 x tag + the state it is drawn in, shrunk to `add` of the same.
STM::detail::arb_source tagged(std::int64_t tag) {
  return typed::source([tag](const std::int64_t& s) {
    const std::int64_t mark = 100 * tag + s;
    QCheck::Shrink::shrinker<cmd> to_add = [mark](const cmd&) {
      return QCheck::Iter::return_(add(mark));
    };
    return QCheck::make<cmd>(Gen::pure(cmd{op::get, mark, false}), std::nullopt, to_add);
  });
}

/// Adds of 1 or 2, so that the state after a prefix varies.
const STM::detail::arb_source adds = typed::source(
    [](const std::int64_t&) { return QCheck::make<cmd>(Gen::map(add, Gen::int_range(1, 2))); });

std::string compact(const erased_lists& l) {
  auto one = [](const erased_list& x) {
    std::string s = "[";
    for (std::size_t i = 0; i < x.size(); ++i) s += (i ? "; " : "") + show(typed::typed(x[i]));
    return s + "]";
  };
  std::string out = one(l.prefix);
  for (const erased_list& x : l.lists) out += " " + one(x);
  return out;
}

erased_list list_of(const std::vector<cmd>& cmds) {
  erased_list out;
  for (const cmd& c : cmds) out.push_back(STM::detail::erased_spec_of<careful>::ref(cmd(c)));
  return out;
}

TEST(ListSources, EachListIsDrawnByItsOwnSourceFromTheStateAfterThePrefix) {
  const auto& spec = typed::table();
  const auto gen = STM::detail::lists_gen(spec, 3, 2, {adds, {tagged(1), tagged(2), tagged(3)}});
  QCheck::Random_state st = QCheck::Random_state::make(7);
  for (int k = 0; k < 60; ++k) {
    const erased_lists l = gen(st);
    ASSERT_EQ(l.lists.size(), 3u);
    std::int64_t spawn = 0;
    for (const cmd_ref& c : l.prefix) spawn += typed::typed(c).n;
    for (std::size_t w = 0; w < 3; ++w) {
      for (const cmd_ref& c : l.lists[w])
        EXPECT_EQ(typed::typed(c),
                  (cmd{op::get, 100 * static_cast<std::int64_t>(w + 1) + spawn, false}))
            << compact(l);
    }
  }
}

// Only the single-command candidates carry a tag (a command of 100 or
// more): the prefix's from its source in the initial state (0), each
// list's from its own source in the state after the prefix (2).
TEST(ListSources, EachListIsShrunkByItsOwnSource) {
  const auto& spec = typed::table();
  auto tagged_candidates = [](const QCheck::Shrink::shrinker<erased_lists>& s,
                              const erased_lists& l) {
    std::vector<std::string> out;
    s(l)([&](const erased_lists& c) {
      bool tag = false;
      for (const cmd_ref& r : c.prefix) tag = tag || typed::typed(r).n >= 100;
      for (const erased_list& x : c.lists)
        for (const cmd_ref& r : x) tag = tag || typed::typed(r).n >= 100;
      if (tag) out.push_back(compact(c));
      return true;
    });
    return out;
  };
  // The triple as two lists, each candidate as the triple's lists.
  const auto triples = STM::detail::shrink_triple(spec, {tagged(1), tagged(2), tagged(3)});
  const QCheck::Shrink::shrinker<erased_lists> as_triple = [triples](const erased_lists& x) {
    return QCheck::Iter::map(
        [](const STM::detail::erased_triple& t) {
          return erased_lists{std::get<0>(t), {std::get<1>(t), std::get<2>(t)}};
        },
        triples(STM::detail::erased_triple(x.prefix, x.lists[0], x.lists[1])));
  };
  const erased_list two = list_of({add(2)});
  const erased_list one = list_of({add(1)});
  struct shrink_case {
    const char* name;
    QCheck::Shrink::shrinker<erased_lists> shrinker;
    erased_lists from;
    std::vector<std::string> want;
  };
  const shrink_case cases[] = {
      {"three lists",
       STM::detail::shrink_lists(spec, {tagged(1), {tagged(2), tagged(3), tagged(4)}}),
       {two, {one, one, one}},
       {"[add 100] [add 1] [add 1] [add 1]", "[add 2] [add 202] [add 1] [add 1]",
        "[add 2] [add 1] [add 302] [add 1]", "[add 2] [add 1] [add 1] [add 402]"}},
      {"a triple",
       as_triple,
       {two, {one, one}},
       {"[add 100] [add 1] [add 1]", "[add 2] [add 202] [add 1]", "[add 2] [add 1] [add 302]"}},
  };
  for (const shrink_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tagged_candidates(c.shrinker, c.from), c.want);
  }
}

// The arbitrary a source gives outlives the source and is destroyed with its
// last holder; the source's function is destroyed with the source.
TEST(ListSources, ASourceOwnsItsFunctionAndEachArbitraryItGivesApart) {
  const auto& spec = typed::table();
  const auto alive = std::make_shared<int>(0);
  std::shared_ptr<const void> arb;
  {
    const STM::detail::arb_source source = typed::source([alive](const std::int64_t& s) {
      QCheck::Shrink::shrinker<cmd> to_add = [alive, s](const cmd&) {
        return QCheck::Iter::return_(add(s));
      };
      return QCheck::make<cmd>(Gen::pure(get()), std::nullopt, std::move(to_add));
    });
    EXPECT_EQ(alive.use_count(), 2);
    const std::int64_t five = 5;
    arb = source(&five);
    EXPECT_EQ(alive.use_count(), 3);
  }
  EXPECT_EQ(alive.use_count(), 2);
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_EQ(typed::typed(spec.cmd_gen(arb.get(), st)), get());
  ASSERT_TRUE(spec.shrinks(arb.get()));
  const cmd drawn = get();
  std::vector<cmd> candidates;
  spec.shrink(arb.get(), &drawn, [&candidates](const cmd_ref& c) {
    candidates.push_back(typed::typed(c));
    return true;
  });
  EXPECT_EQ(candidates, std::vector<cmd>{add(5)});
  arb.reset();
  EXPECT_EQ(alive.use_count(), 1);
}

TEST(ListSources, ShapesWithoutASourcePerListAreRefused) {
  const auto& spec = typed::table();
  const auto three = STM::detail::shrink_lists(spec, STM::detail::spec_sources(spec, 3));
  const erased_lists two_lists{{}, {list_of({add(1)}), list_of({get()})}};
  const Exn::value e = Support::caught([&] { QCheck::Iter::to_vector(three(two_lists)); });
  EXPECT_EQ(Exn::to_string(e),
            "Invalid_argument(\"shrink_lists: a case of 2 lists for 3 list sources\")");
  const Exn::value none = Support::caught([&] { STM::detail::lists_gen(spec, 2, 2, {adds, {}}); });
  EXPECT_EQ(Exn::to_string(none), "Invalid_argument(\"lists_gen: no list to draw\")");
}

}  // namespace list_sources_test
}  // namespace
