// Replay tokens: their text round-trips, bad texts are refused with a
// reason, and a token runs its failure again, alone: one case drawn, the
// recorded shrink steps taken without the candidates before them, the same
// counter-example and message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "qcheck/gen.h"
#include "qcheck/print.h"
#include "qcheck/random.h"
#include "qcheck/replay_token.h"
#include "qcheck/shrink.h"
#include "qcheck/test.h"

namespace {

namespace R = QCheck::Replay;
using ints = std::vector<std::int64_t>;

R::token sample(std::vector<std::uint32_t> steps) {
  R::token t;
  t.test = 0xdeadbeef;
  // The four state words and the counts take in zero, one and the largest values their types hold,
  // so a field cut short or dropped by the encoding shows up in the round trip.
  t.path.state = {1, UINT64_MAX, 0x0123456789abcdefULL, 0};
  t.path.index = 1234567;
  t.path.count = INT64_MAX;
  t.path.steps = std::move(steps);
  t.input = 7;
  t.message = 0xffffffff;
  return t;
}

TEST(ReplayToken, TextRoundTripsAndIsOneShellWord) {
  // One token has no steps, one has a single step of zero, and one has steps up to the largest
  // 32-bit value. The second is also marked as errored, so both values of that flag go through the
  // text.
  std::vector<R::token> tokens = {sample({}), sample({0}), sample({127, 128, 16383, UINT32_MAX})};
  tokens[1].errored = true;
  for (const R::token& t : tokens) {
    const std::string text = R::encode(t);
    EXPECT_EQ(text.rfind("stm1-", 0), 0u) << text;
    // Letters, digits, "-" and "_" mean nothing special to a shell, so a token can stand unquoted
    // in STM_REPLAY=... on a command line.
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789-_"),
              std::string::npos)
        << text;
    // The spaces and newline around the text stand for what a careless copy picks up; decoding has
    // to ignore them.
    const R::decoded d = R::decode("  " + text + "\n");
    ASSERT_TRUE(d.value) << d.error;
    EXPECT_EQ(*d.value, t);
  }
}

TEST(ReplayToken, BadTextsAreRefusedWithTheirReason) {
  const std::string good = R::encode(sample({3, 1}));
  std::string flipped = good;
  // Index 10 lies past the five characters of "stm1-", so the prefix stays valid. The replacement
  // is sure to differ from what was there and keeps the length, which leaves the checksum to
  // notice the change.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  struct row {
    std::string text, reason;
  };
  // Each text is meant to break one rule and pass those checked before it. For example, "stm2" +
  // good.substr(4) changes the version alone, and dropping the last character keeps a valid prefix
  // and alphabet.
  const std::vector<row> rows = {
      {"", "does not start with \"stm\""},
      {"abc", "does not start with \"stm\""},
      {"stm-AAAA", "does not start with \"stm<version>-\""},
      {"stm1", "does not start with \"stm<version>-\""},
      {"stm2" + good.substr(4), "of version 2, this program reads version 1"},
      {good + "!", "holds a character that no token holds"},
      {good.substr(0, good.size() - 1), "cut or mistyped"},
      {flipped, "checksum does not match"},
      {"stm1-", "too short"},
      {good.substr(0, 30), "cut or mistyped"},
  };
  for (const row& r : rows) {
    const R::decoded d = R::decode(r.text);
    EXPECT_FALSE(d.value) << r.text;
    // A reason needs to be only part of the error, so the wording around it may change without
    // touching the rows.
    EXPECT_NE(d.error.find(r.reason), std::string::npos) << r.text << ": " << d.error;
  }
}

// Faults of a list property, injected one by one; every call of the
// generator and the property is counted.
struct counts {
  // Counts inputs drawn, while `calls` counts runs of the property. Shrink candidates raise only
  // the second, which is how the cases below tell drawing from shrinking.
  int generated = 0;
  int calls = 0;
};

// The kinds differ in how they fail: a reported message that depends on the input, a plain false,
// a false that depends on length alone, and an exception.
enum class fault { sum_at_least, holds_value, long_list, raises_on_pair };

// The generator and the property both keep a reference to `n`, so the counts must outlive the
// returned test. Two tests made with the same fault have the same name and behaviour but can count
// separately.
QCheck::Test::t faulty_test(fault f, counts& n) {
  QCheck::Gen::gen<ints> list = QCheck::Gen::list(QCheck::Gen::int_bound(30));
  auto arb = QCheck::make<ints>(
      [list, &n](QCheck::Random_state& st) {
        ++n.generated;
        return list(st);
      },
      QCheck::Print::list<std::int64_t>(QCheck::Print::int_),
      QCheck::Shrink::list<std::int64_t>(QCheck::Shrink::int_));
  return QCheck::Test::make(200, "fault " + std::to_string(static_cast<int>(f)), arb,
                            [f, &n](const ints& xs) {
                              ++n.calls;
                              std::int64_t sum = 0;
                              for (std::int64_t x : xs) sum += x;
                              switch (f) {
                                case fault::sum_at_least:
                                  // The text carries the sum, so it changes while the list
                                  // shrinks: a list adding up to 45 reports "sum 45". Equal texts
                                  // therefore mean that the replay ended on an equal sum.
                                  if (sum >= 40)
                                    QCheck2::Test::fail_reportf("sum " + std::to_string(sum));
                                  return true;
                                case fault::holds_value:
                                  for (std::int64_t x : xs)
                                    if (x == 17) return false;
                                  return true;
                                case fault::long_list:
                                  return xs.size() < 6;
                                case fault::raises_on_pair:
                                  // The size is checked first because xs[1] exists only from two
                                  // elements on. [4; 4; 9] raises "pair 4", while [4; 9; 4]
                                  // passes.
                                  if (xs.size() >= 2 && xs[0] == xs[1])
                                    throw Exn::Failure("pair " + std::to_string(xs[0]));
                                  return true;
                              }
                              return true;
                            });
}

// The number of candidates the list shrinker offers for `xs`.
int candidates_of(const ints& xs) {
  int n = 0;
  // Returning true asks the shrinker to go on, so no candidate is left out of the count.
  QCheck::Shrink::list<std::int64_t>(QCheck::Shrink::int_)(xs)([&](const ints&) {
    ++n;
    return true;
  });
  return n;
}

TEST(ReplayToken, ReplaysEachInjectedFailureAloneWithTheSameReport) {
  for (const fault f :
       {fault::sum_at_least, fault::holds_value, fault::long_list, fault::raises_on_pair}) {
    for (const std::int64_t seed : {1, 2, 3, 42, 1000}) {
      counts first;
      const QCheck::Test::t test = faulty_test(f, first);
      QCheck::Random_state st = QCheck::Random_state::make(seed);
      const QCheck::Test::result r = QCheck::Test::check(test, st);
      ASSERT_NE(r.outcome, QCheck::Test::state::success) << static_cast<int>(f) << " " << seed;
      const std::optional<R::token> t = R::token_of(test.name(), r);
      ASSERT_TRUE(t);
      // Cases are indexed from zero and the run stops drawing at the failure: if the eighth case
      // fails, `generated` is 8 and the index 7.
      EXPECT_EQ(t->path.index, r.generated - 1);
      // The replay below uses the decoded path, not the one in memory, so anything the text lost
      // would make it differ.
      const R::decoded d = R::decode(R::encode(*t));
      ASSERT_TRUE(d.value) << d.error;

      counts again;
      const QCheck::Test::t same = faulty_test(f, again);
      QCheck::Test::replay_outcome how;
      const QCheck::Test::result re = QCheck::Test::replay(same, d.value->path, nullptr, how);
      EXPECT_TRUE(how.reproduced);
      EXPECT_FALSE(how.diverged);
      // Each recorded step was taken as written; had the replay fallen back to searching, the same
      // counter-example could still come out.
      EXPECT_EQ(how.followed, t->path.steps.size());
      EXPECT_EQ(re.outcome, r.outcome);
      ASSERT_EQ(re.instances.size(), 1u);
      EXPECT_EQ(re.instances[0].text, r.instances[0].text);
      EXPECT_EQ(re.instances[0].shrink_steps, r.instances[0].shrink_steps);
      EXPECT_EQ(R::failure_text(re), R::failure_text(r));
      EXPECT_EQ(re.path, r.path);
      // One case drawn: none of the cases before it.
      EXPECT_EQ(again.generated, 1);
      EXPECT_EQ(re.generated, 1);
      EXPECT_LE(again.calls, first.calls);
    }
  }
}

TEST(ReplayToken, ReplayTriesOnlyTheRecordedCandidates) {
  // A property that fails on lists of length >= 3: the final search tries
  // every candidate of the shrunk list, and nothing else runs but the case
  // and one candidate per step.
  counts first;
  const QCheck::Test::t test = faulty_test(fault::long_list, first);
  QCheck::Random_state st = QCheck::Random_state::make(5);
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  // `long_list` fails from six elements up, so six zeros is as small as a failing list gets.
  const ints shrunk(6, 0);
  EXPECT_EQ(r.instances[0].text, "[0; 0; 0; 0; 0; 0]");
  counts again;
  QCheck::Test::replay_outcome how;
  QCheck::Test::replay(faulty_test(fault::long_list, again), *r.path, nullptr, how);
  // One call for the drawn case, one for each recorded step, then one for each candidate of the
  // shrunk list, which shows that none of them fails. With two steps that makes 3 +
  // candidates_of(shrunk).
  EXPECT_EQ(again.calls, 1 + static_cast<int>(r.path->steps.size()) + candidates_of(shrunk));
}

TEST(ReplayToken, ACaseThatPassesNowIsNotReproduced) {
  counts n;
  // The seed matters: its failing list must not begin with two equal numbers, or the other fault
  // would raise on it as well.
  QCheck::Random_state st = QCheck::Random_state::make(3);
  const QCheck::Test::result r = QCheck::Test::check(faulty_test(fault::sum_at_least, n), st);
  ASSERT_TRUE(r.path);
  // The same path under another fault: its case does not hold a pair.
  counts m;
  QCheck::Test::case_path path = *r.path;
  QCheck::Test::replay_outcome how;
  const QCheck::Test::result re =
      QCheck::Test::replay(faulty_test(fault::raises_on_pair, m), path, nullptr, how);
  ASSERT_FALSE(how.reproduced) << r.instances[0].text;
  // One case drawn, run a few times in case it fails only now and then.
  EXPECT_EQ(re.outcome, QCheck::Test::state::success);
  EXPECT_EQ(re.passed, 1);
  EXPECT_EQ(m.generated, 1);
  // The property runs `replay_runs` times on the same input, yet this counts as one passed case.
  EXPECT_EQ(m.calls, QCheck::Test::replay_runs);
  // A fixed property never reproduces.
  auto fixed =
      QCheck::Test::make(10, "fixed", QCheck::make(QCheck::Gen::list(QCheck::Gen::int_bound(30))),
                         [](const ints&) { return true; });
  // `how` is the object of the replay before, so this call also has to leave `reproduced` false.
  const QCheck::Test::result ok = QCheck::Test::replay(fixed, path, nullptr, how);
  EXPECT_FALSE(how.reproduced);
  EXPECT_EQ(ok.outcome, QCheck::Test::state::success);
  EXPECT_FALSE(ok.path);
}

TEST(ReplayToken, AFailureThatShowsOnlyNowAndThenStillReproduces) {
  // Fails on lists of 3 or more, but only on every third such call, as a
  // race between threads would: the replay runs the case, and each recorded
  // candidate, again until it fails.
  int calls = 0;
  // The size test comes first, so short lists do not raise `calls`. Of the longer ones, the calls
  // that bring it to 3, 6, 9 and so on fail.
  auto flaky =
      QCheck::Test::make(100, "flaky",
                         QCheck::make(QCheck::Gen::list(QCheck::Gen::int_bound(30)),
                                      QCheck::Print::list<std::int64_t>(QCheck::Print::int_),
                                      QCheck::Shrink::list<std::int64_t>(QCheck::Shrink::int_)),
                         [&calls](const ints& xs) { return xs.size() < 3 || ++calls % 3 != 0; });
  QCheck::Random_state st = QCheck::Random_state::make(9);
  const QCheck::Test::result r = QCheck::Test::check(flaky, st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  // Without a recorded step only the drawn case would be run again, and the repeats for candidates
  // would go untested.
  ASSERT_FALSE(r.path->steps.empty());
  // From 1, the case's first run makes it 2 and passes, and the second makes it 3 and fails. The
  // next candidate passes at 4 and 5 and fails at 6, so one try per input would not be enough.
  calls = 1;  // the replay's first run of each input passes
  QCheck::Test::replay_outcome how;
  const QCheck::Test::result re = QCheck::Test::replay(flaky, *r.path, nullptr, how, false);
  EXPECT_TRUE(how.reproduced);
  EXPECT_FALSE(how.diverged);
  EXPECT_EQ(how.followed, r.path->steps.size());
  EXPECT_EQ(re.instances.at(0).text, r.instances[0].text);
}

TEST(ReplayToken, StepsThatNoLongerHoldFallBackToTheSearch) {
  counts n;
  QCheck::Random_state st = QCheck::Random_state::make(42);
  const QCheck::Test::result r = QCheck::Test::check(faulty_test(fault::holds_value, n), st);
  ASSERT_EQ(r.outcome, QCheck::Test::state::failed);
  struct row {
    const char* what;
    std::vector<std::uint32_t> steps;
    bool diverged;
  };
  // An empty list of steps is not a divergence, as no recorded step was contradicted. The extra
  // step in the last row cannot hold, because the search had already ended with no failing
  // candidate left.
  const std::vector<row> rows = {
      {"no steps: shrinks from the unshrunk case", {}, false},
      {"a position past every candidate", {1000000}, true},
      {"the steps and one more",
       [&] {
         std::vector<std::uint32_t> s = r.path->steps;
         s.push_back(0);
         return s;
       }(),
       true},
  };
  for (const row& w : rows) {
    QCheck::Test::case_path path = *r.path;
    path.steps = w.steps;
    counts m;
    QCheck::Test::replay_outcome how;
    const QCheck::Test::result re =
        QCheck::Test::replay(faulty_test(fault::holds_value, m), path, nullptr, how);
    EXPECT_TRUE(how.reproduced) << w.what;
    EXPECT_EQ(how.diverged, w.diverged) << w.what;
    EXPECT_EQ(re.instances.at(0).text, r.instances[0].text) << w.what;
    // The path returned is the one actually taken, not the one given: the row with 1000000 gets
    // back the steps of the first run.
    EXPECT_EQ(re.path, r.path) << w.what;
  }
}

}  // namespace
