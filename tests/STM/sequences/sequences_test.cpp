// Generation, validity and shrinking of command sequences, on a small
// specification of letters whose model can be told to fail.
#include <gtest/gtest.h>

#include <string>

#include "STM/internal.h"
#include "STM/rtype_show.h"
#include "qcheck/gen.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "support/make_test_peer.h"

namespace {

// Commands are letters. The model state is the string of letters stepped
// over. `next_state` throws for 'x'; the precondition of 'n' needs an 'm'
// stepped over before it. Command arbitraries draw 'a'..'e' (or, after a
// 'q', only 'z'), and shrink a letter towards 'a'.
struct Letters {
  using cmd = char;
  using state = std::string;
  struct sut {};
  static inline bool with_printer = true;
  static inline bool with_shrinker = true;
  static QCheck::arbitrary<cmd> arb_cmd(const state& s) {
    QCheck::Gen::gen<char> g =
        !s.empty() && s.back() == 'q'
            ? QCheck::Gen::pure('z')
            : QCheck::Gen::map([](std::int64_t i) { return static_cast<char>('a' + i); },
                               QCheck::Gen::int_bound(4));
    QCheck::arbitrary<cmd> arb = QCheck::make<char>(g);
    if (with_printer) arb.print = [](const char& c) { return std::string(1, c); };
    if (with_shrinker) {
      arb.shrink = [](const char& c) {
        std::vector<char> smaller;
        for (char d = 'a'; d < c && d <= 'e'; ++d) smaller.push_back(d);
        return QCheck::Iter::of_vector(smaller);
      };
    }
    return arb;
  }
  static state init_state() { return ""; }
  static std::string show_cmd(const cmd& c) { return std::string(1, c); }
  static state next_state(const cmd& c, const state& s) {
    if (c == 'x') throw std::runtime_error("x");
    return s + c;
  }
  static sut init_sut() { return {}; }
  static void cleanup(sut&) {}
  static bool precond(const cmd& c, const state& s) {
    return c != 'n' || s.find('m') != std::string::npos;
  }
  static STM::res run(const cmd&, sut&) { return STM::res(STM::unit, Values::unit{}); }
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};
using Engine = STM::Internal::Make<Letters>;
using Helpers = STM::Internal::Make_test_peer<Letters>;
using list = std::vector<char>;

std::vector<std::string> texts(const QCheck::Iter::iter<list>& it) {
  std::vector<std::string> out;
  for (const list& l : QCheck::Iter::to_vector(it)) out.emplace_back(l.begin(), l.end());
  return out;
}

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override { Letters::with_printer = Letters::with_shrinker = true; }
};

TEST_F(Sequences, SpineCandidatesByLength) {
  struct row {
    std::string l;
    std::vector<std::string> candidates;
  };
  const row rows[] = {
      {"", {}},
      {"a", {""}},
      {"ab", {"", "a", "b"}},
      {"abc", {"a", "ab", "ac", "bc"}},
      {"abcd", {"abc", "abd", "acd", "bcd"}},
      {"abcde", {"abc", "ade", "abde", "acde", "bcde"}},
      {"abcdef", {"abc", "adef", "abdef", "acdef", "bcdef"}},
      // Logarithmic: the recursion descends into the front half only.
      {"abcdefghij", {"abcde", "abcfghij", "abdefghij", "acdefghij", "bcdefghij", "adefghij"}},
  };
  for (const row& r : rows) {
    std::vector<std::string> got = texts(Helpers::shrink_list_spine(list(r.l.begin(), r.l.end())));
    std::vector<std::string> want = r.candidates;
    if (r.l.size() == 10) {
      // k = 5: "abcde" then every candidate of "abcde" followed by "fghij".
      want = {"abcde"};
      for (std::string c : {"abc", "ade", "abde", "acde", "bcde"}) want.push_back(c + "fghij");
    }
    EXPECT_EQ(got, want) << r.l;
  }
}

TEST_F(Sequences, ShrinkListOffersSpineThenElements) {
  const Letters::state init = Letters::init_state();
  const auto elem = Letters::arb_cmd(init).shrink;
  EXPECT_EQ(texts(Helpers::shrink_list(elem, {'c'})), (std::vector<std::string>{"", "a", "b"}));
  EXPECT_EQ(texts(Helpers::shrink_list(elem, {'b', 'c'})),
            (std::vector<std::string>{"", "b", "c", "ac", "ba", "bb"}));
  EXPECT_EQ(texts(Helpers::shrink_list(std::nullopt, {'b', 'c'})),
            (std::vector<std::string>{"", "b", "c"}));
}

TEST_F(Sequences, CandidatesBreakingAPreconditionAreNeverOffered) {
  // Dropping the 'm' would leave an 'n' without its 'm'.
  QCheck::arbitrary<list> arb = Engine::arb_cmds(Letters::init_state());
  ASSERT_TRUE(arb.shrink);
  const std::vector<std::string> offered = texts((*arb.shrink)({'m', 'n'}));
  for (const std::string& c : offered) {
    EXPECT_TRUE(Engine::cmds_ok(Letters::init_state(), list(c.begin(), c.end()))) << c;
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"", "m", "ma", "mb", "mc", "md", "me"}));
  // Each candidate is built when reached: stopping after two builds two.
  EXPECT_EQ(QCheck::Iter::take(2, (*arb.shrink)({'m', 'n'})).size(), 2u);
}

TEST_F(Sequences, ValidityStopsAtTheFirstFailingPrecondition) {
  EXPECT_TRUE(Engine::cmds_ok(Letters::init_state(), {}));
  EXPECT_TRUE(Engine::cmds_ok(Letters::init_state(), {'m', 'n'}));
  EXPECT_FALSE(Engine::cmds_ok(Letters::init_state(), {'n', 'm'}));
  // A throwing next_state keeps the state, and the walk goes on.
  EXPECT_TRUE(Engine::cmds_ok(Letters::init_state(), {'m', 'x', 'n'}));
  EXPECT_FALSE(Engine::cmds_ok(Letters::init_state(), {'x', 'n'}));
  EXPECT_TRUE(Engine::cmds_ok("m", {'n'}));
}

TEST_F(Sequences, GenerationThreadsTheModelState) {
  // After a 'q' the next command comes from the arbitrary of the state "…q".
  auto arb = [](const std::string& s) { return Letters::arb_cmd(s); };
  QCheck::Random_state st = QCheck::Random_state::make(1);
  EXPECT_TRUE(Helpers::gen_cmds(arb, "", 0)(st).empty());
  const list l = Helpers::gen_cmds(arb, "q", 3)(st);
  EXPECT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], 'z');
  // A next_state that throws keeps the state: from "q", an 'x' drawn first
  // would keep "q" — here drawn by an arbitrary that always gives 'x' first.
  int calls = 0;
  auto x_then_state = [&calls](const std::string& s) {
    ++calls;
    QCheck::arbitrary<char> a = Letters::arb_cmd(s);
    if (calls == 1) a.gen = QCheck::Gen::pure('x');
    return a;
  };
  const list after_x = Helpers::gen_cmds(x_then_state, "q", 2)(st);
  EXPECT_EQ(after_x, (list{'x', 'z'}));
}

TEST_F(Sequences, TheArbitraryOfSequences) {
  QCheck::arbitrary<list> arb = Engine::arb_cmds(Letters::init_state());
  ASSERT_TRUE(arb.print);
  EXPECT_EQ((*arb.print)({'a', 'b'}), "   a\n   b\n");
  // Lengths come from nat; a seed repeats them.
  QCheck::Random_state s1 = QCheck::Random_state::make(5), s2 = s1;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(arb.gen(s1), arb.gen(s2));
  // The statistics of the engine's sequences, read over the typed lists:
  // the length, and the kind of each command in order.
  ASSERT_TRUE(arb.extras);
  const QCheck::arbitrary_extras<list>& extras = *arb.extras;
  ASSERT_EQ(extras.stats.size(), 1u);
  EXPECT_EQ(extras.stats[0].first, "length");
  ASSERT_TRUE(extras.parts);
  EXPECT_FALSE(extras.small);
  EXPECT_FALSE(extras.collect);
  for (const std::string l : {"", "c", "amn"}) {
    EXPECT_EQ(extras.stats[0].second(list(l.begin(), l.end())), std::int64_t(l.size())) << l;
    std::vector<std::string> kinds;
    for (char c : l) kinds.emplace_back(1, c);
    EXPECT_EQ((*extras.parts)(list(l.begin(), l.end())), kinds) << l;
  }
  Letters::with_printer = false;
  EXPECT_FALSE(Engine::arb_cmds(Letters::init_state()).print);
  Letters::with_shrinker = false;
  QCheck::arbitrary<list> plain = Engine::arb_cmds(Letters::init_state());
  ASSERT_TRUE(plain.shrink);
  EXPECT_EQ(texts((*plain.shrink)({'b', 'c'})), (std::vector<std::string>{"", "b", "c"}));
  // gen_cmds_size takes its length from the given generator.
  QCheck::Random_state st = QCheck::Random_state::make(2);
  EXPECT_EQ(
      Engine::gen_cmds_size(Engine::spec_arb(), "", QCheck::Gen::pure<std::int64_t>(7))(st).size(),
      7u);
}

TEST_F(Sequences, ElementCandidatesInPlace) {
  auto arb = Engine::spec_arb();
  EXPECT_EQ(texts(Helpers::shrink_cmd_list_elems(arb, {'b', 'c'}, "")),
            (std::vector<std::string>{"ac", "ba", "bb"}));
  // A failing precondition ends the candidates at its position.
  EXPECT_EQ(texts(Helpers::shrink_cmd_list_elems(arb, {'b', 'n', 'c'}, "")),
            (std::vector<std::string>{"anc"}));
  EXPECT_TRUE(texts(Helpers::shrink_cmd_list_elems(arb, {}, "")).empty());
  // Here a next_state failure propagates.
  EXPECT_THROW(texts(Helpers::shrink_cmd_list_elems(arb, {'x', 'c'}, "")), std::runtime_error);
  EXPECT_EQ(QCheck::Iter::to_vector(Helpers::shrink_cmd(arb, 'c', "")),
            (std::vector<char>{'a', 'b'}));
  Letters::with_shrinker = false;
  EXPECT_TRUE(QCheck::Iter::to_vector(Helpers::shrink_cmd(arb, 'c', "")).empty());
}

}  // namespace
