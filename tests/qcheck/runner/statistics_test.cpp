// The statistics section on a fixture whose numbers are known: ten inputs
// 0 .. 9 in order, the input 3 discarded, each classed by parity and made
// of its digits' names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "qcheck/arbitrary.h"
#include "qcheck/failure.h"
#include "qcheck/random.h"
#include "qcheck/runner.h"
#include "qcheck/statistics.h"
#include "qcheck/test.h"

namespace {

// Builds a test whose generator ignores the random state and returns 0, scale, 2 * scale and so
// on. The counter is held by a shared_ptr so that copies of the generator continue one sequence,
// and each call starts a new one at 0.
QCheck::Test::t counting_test(std::int64_t scale) {
  auto next = std::make_shared<std::int64_t>(0);
  QCheck::arbitrary<std::int64_t> arb = QCheck::make<std::int64_t>(
      [next, scale](QCheck::Random_state&) { return scale * (*next)++; });
  QCheck::arbitrary_extras<std::int64_t>& extras = QCheck::edit_extras(arb);
  extras.stats.emplace_back("value", [](const std::int64_t& x) { return x; });
  // Parity is taken from the scaled value, so with an even scale every input would be "even".
  extras.collect = [](const std::int64_t& x) { return x % 2 == 0 ? "even" : "odd"; };
  // Inputs below 2 contribute one part and larger ones two, so the number of parts differs from
  // the number of inputs.
  extras.parts = [](const std::int64_t& x) {
    return x < 2 ? std::vector<std::string>{"small"} : std::vector<std::string>{"big", "big"};
  };
  // Nine passes are asked for and one input is discarded, which makes ten generated inputs.
  // Changing the 9 changes the figures expected below.
  return QCheck::Test::make(9, "counting", arb, [scale](const std::int64_t& x) {
    // Comparing with 3 * scale discards the fourth input whatever the scale is.
    QCheck2::assume(x != 3 * scale);
    return true;
  });
}

// Each call builds a fresh test, so the sequence restarts at 0. The seed has no effect on the
// values, because the generator does not use it.
QCheck::Test::result run(std::int64_t scale, bool statistics) {
  QCheck::Random_state st = QCheck::Random_state::make(0);
  return QCheck::Test::check(counting_test(scale), st, false, nullptr, statistics);
}

// The discarded 3 still counts in the tallies: ten values sum to 45, which gives the average 4.50,
// and there are 5 odd inputs. The median of an even number of values is the upper middle one, 5.
// Parts are shared out of 18, from 2 x 1 "small" and 8 x 2 "big", so "small" has 2 / 18 = 11.1%.
TEST(Statistics, SectionShowsCountsSharesAndAHistogram) {
  EXPECT_EQ(QCheck_base_runner::statistics_text("counting", run(1, true)),
            "\n+++ Statistics " + std::string(66, '+') +
                "\n\n"
                "Statistics for test counting:\n\n"
                "generated 10, discarded 1 (10.0%), passed 9\n\n"
                "value: num 10, avg 4.50, median 5, min 0, max 9\n"
                "       0 ..      0:        1  ( 10.0%) ########################################\n"
                "       1 ..      1:        1  ( 10.0%) ########################################\n"
                "       2 ..      2:        1  ( 10.0%) ########################################\n"
                "       3 ..      3:        1  ( 10.0%) ########################################\n"
                "       4 ..      4:        1  ( 10.0%) ########################################\n"
                "       5 ..      5:        1  ( 10.0%) ########################################\n"
                "       6 ..      6:        1  ( 10.0%) ########################################\n"
                "       7 ..      7:        1  ( 10.0%) ########################################\n"
                "       8 ..      8:        1  ( 10.0%) ########################################\n"
                "       9 ..      9:        1  ( 10.0%) ########################################\n"
                "\ncommand kinds (18 commands):\n"
                "  small        2  (11.1%)\n"
                "  big         16  (88.9%)\n"
                "\ncollect:\n"
                "  even        5  (50.0%)\n"
                "  odd         5  (50.0%)\n");
}

TEST(Statistics, WideValuesGetOneBinPerDecade) {
  // 0, 300, ..., 2700: 0 in 0..9, none in 10..99, 300..900 in 100..999,
  // the six others in 1000..9999; bars scaled to the six.
  const std::string text = QCheck_base_runner::statistics_text("counting", run(300, true));
  // The largest bin gets 40 marks and the others their share: 3 of 6 gives 20, and 1 of 6 gives
  // 6.67, drawn as 7. An empty bin keeps its line, with no marks after the space.
  EXPECT_NE(
      text.find(
          "       0 ..      9:        1  ( 10.0%) #######\n"
          "      10 ..     99:        0  (  0.0%) \n"
          "     100 ..    999:        3  ( 30.0%) ####################\n"
          "    1000 ..   9999:        6  ( 60.0%) ########################################\n"),
      std::string::npos)
      << text;
}

TEST(Statistics, WarnsOfEachKindThatCameOnlyInDiscardedInputs) {
  // Parts by input: "odd" for odd ones, "three" for 3 and 5 with 3 and 5
  // discarded; "nine" for 9, which ran; "none" for no input.
  auto next = std::make_shared<std::int64_t>(0);
  QCheck::arbitrary<std::int64_t> arb =
      QCheck::make<std::int64_t>([next](QCheck::Random_state&) { return (*next)++; });
  // One input may have several kinds or none: 9 is both "odd" and "nine", while even inputs add
  // nothing. The kinds come to 5 + 2 + 1 = 8, which is the base of the percentages.
  QCheck::edit_extras(arb).parts = [](const std::int64_t& x) {
    std::vector<std::string> kinds;
    if (x % 2 == 1) kinds.push_back("odd");
    if (x == 3 || x == 5) kinds.emplace_back("three or five");
    if (x == 9) kinds.emplace_back("nine");
    return kinds;
  };
  // Eight passes and the two discarded inputs 3 and 5 use up the inputs 0 to 9, so 9 is the last
  // one to run.
  const QCheck::Test::t test = QCheck::Test::make(8, "kinds", arb, [](const std::int64_t& x) {
    QCheck2::assume(x != 3 && x != 5);
    return true;
  });
  QCheck::Random_state st = QCheck::Random_state::make(0);
  const QCheck::Test::result r = QCheck::Test::check(test, st, false, nullptr, true);
  const std::string text = QCheck_base_runner::statistics_text("kinds", r);
  EXPECT_NE(text.find("\ncommand kinds (8 commands):\n"
                      "  odd                  5  (62.5%)\n"
                      "  three or five        2  (25.0%)\n"
                      "  nine                 1  (12.5%)\n"
                      "WARNING: three or five never ran: all 2 generated were in discarded "
                      "inputs\n"),
            std::string::npos)
      << text;
  // "odd" was discarded with 3 and 5 but also ran with 1, 7 and 9, so a kind that is discarded
  // only some of the time must not be warned of.
  EXPECT_EQ(text.find("WARNING: odd"), std::string::npos) << text;
  EXPECT_EQ(text.find("WARNING: nine"), std::string::npos) << text;
}

TEST(Statistics, NothingIsTalliedUnlessAsked) {
  const QCheck::Test::result r = run(1, false);
  // The basic counters are kept even without statistics; just the three tallies stay empty.
  EXPECT_EQ(r.generated, 10);
  EXPECT_TRUE(r.collected.empty());
  EXPECT_TRUE(r.stats.empty());
  EXPECT_TRUE(r.parts.empty());
}

// ---------------------------------------------------------------------------
// Histograms of extreme values: every value lands in exactly one bin, the
// bins rise and touch, and the first bin starts at or below the smallest
// value and the last ends at or above the largest.

struct bin {
  // Both bounds are inclusive, as printed. The type is long long to match the %lld conversions
  // that fill it.
  long long from, to, count;
};

// The bins of the one histogram in `text`.
std::vector<bin> bins_of(const std::string& text) {
  std::vector<bin> out;
  std::size_t at = 0;
  while ((at = text.find(" .. ", at)) != std::string::npos) {
    // Goes back to the start of the line that holds this " .. ". If there is no newline before it,
    // npos + 1 wraps to 0, the start of the text.
    const std::size_t line = text.rfind('\n', at) + 1;
    // Zeroed first, so a line that fails to parse still gives defined numbers. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    bin b{};
    EXPECT_EQ(std::sscanf(text.c_str() + line, " %lld .. %lld: %lld", &b.from, &b.to, &b.count), 3)
        << text.substr(line, 80);
    out.push_back(b);
    at += 4;
  }
  return out;
}

// Fills a result by hand and runs no test, so values can be chosen that no generator here would
// produce.
std::string histogram_text(const std::vector<std::int64_t>& values) {
  QCheck::Test::result r;
  r.stats.emplace_back("value", values);
  return QCheck_base_runner::statistics_text("extreme", r);
}

TEST(Statistics, ExtremeValuesEachLandInOneRisingBin) {
  constexpr std::int64_t big = 1'000'000'000'000'000'000;  // 10^18: past the last full decade
  const std::vector<std::vector<std::int64_t>> cases = {
      {INT64_MAX},
      {big, 5 * big, INT64_MAX},
      {0, 7, big},
      {INT64_MIN, INT64_MAX},
      {INT64_MIN, 0, 0, INT64_MAX},
      {INT64_MIN},
      {INT64_MIN, INT64_MIN + 3},
      {INT64_MAX - 3, INT64_MAX},
      {-5, INT64_MAX},
  };
  for (const std::vector<std::int64_t>& values : cases) {
    const std::string text = histogram_text(values);
    SCOPED_TRACE(text);
    const std::vector<bin> bins = bins_of(text);
    // Stops here on an empty list, since front and back need at least one bin.
    ASSERT_FALSE(bins.empty());
    EXPECT_LE(bins.front().from, *std::min_element(values.begin(), values.end()));
    EXPECT_GE(bins.back().to, *std::max_element(values.begin(), values.end()));
    long long total = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
      EXPECT_LE(bins[i].from, bins[i].to);
      if (i > 0) {
        // The bounds are inclusive, so neighbors touch when one starts a single step after the
        // other ends. With this, a value cannot fall into a gap or into two bins.
        EXPECT_EQ(bins[i].from, bins[i - 1].to + 1);
      }
      total += bins[i].count;
    }
    EXPECT_EQ(total, static_cast<long long>(values.size()));
    // The non-negative 64-bit range has 19 decades, from 0 .. 9 up to the one that starts at
    // 10^18. The case {0, 7, big} spans all of them.
    EXPECT_LE(bins.size(), 19u);
  }
}

TEST(Statistics, ExtremeValuesExactBins) {
  // The one value of the reported crash: the decade bin above 10^18 - 1.
  EXPECT_NE(histogram_text({INT64_MAX})
                .find("  1000000000000000000 .. 9223372036854775807:        1  (100.0%) " +
                      std::string(40, '#') + "\n"),
            std::string::npos);
  // The whole range: ten bins of equal width, the last cut at INT64_MAX.
  const std::string whole = histogram_text({INT64_MIN, INT64_MAX});
  const std::vector<bin> bins = bins_of(whole);
  ASSERT_EQ(bins.size(), 10u) << whole;
  EXPECT_EQ(bins.front().from, INT64_MIN);
  EXPECT_EQ(bins.front().to, -7378697629483820647);
  EXPECT_EQ(bins.back().from, 7378697629483820650);
  EXPECT_EQ(bins.back().to, INT64_MAX);
  EXPECT_EQ(bins.front().count, 1);
  EXPECT_EQ(bins.back().count, 1);
}

}  // namespace
