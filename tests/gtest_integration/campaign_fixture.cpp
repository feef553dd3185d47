// A GoogleTest program whose campaigns are registered as blocks: one that
// records a checksum of every case it runs, for the test that spreads its
// blocks over many processes, and one that fails in some blocks, for the
// replay of a block by its name. With CAMPAIGN_CHECKSUM_FILE set, the
// program appends "<cases> <checksum>" of the cases it ran to that file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gtest_integration/blocks.h"
#include "qcheck/test.h"

namespace {

using ints = std::vector<std::int64_t>;

std::atomic<std::uint64_t> cases{0};
// A sum of 32-bit hashes: independent of the order in which cases ran, and
// it cannot wrap below 2^32 cases, so a case run twice or not at all shows.
std::atomic<std::uint64_t> checksum{0};

std::uint64_t hash32(const ints& l) {
  std::uint32_t h = 2166136261u;
  auto add = [&h](std::uint64_t x) {
    for (int i = 0; i < 8; ++i) {
      h = (h ^ static_cast<std::uint32_t>(x & 0xff)) * 16777619u;
      x >>= 8;
    }
  };
  add(l.size());
  for (std::int64_t x : l) add(static_cast<std::uint64_t>(x));
  return h;
}

QCheck::arbitrary<ints> lists() {
  return QCheck::make(
      QCheck::Gen::list_size(QCheck::Gen::int_range(0, 10), QCheck::Gen::int_range(-1000, 1000)),
      QCheck::Print::list<std::int64_t>(QCheck::Print::int_),
      QCheck::Shrink::list<std::int64_t>(
          QCheck::Shrink::shrinker<std::int64_t>(QCheck::Shrink::int_)));
}

}  // namespace

STM_CAMPAIGN_TEST(Campaign, Cases, 50,
                  QCheck::Test::make(5000, "cases", lists(), [](const ints& l) {
                    ++cases;
                    checksum += hash32(l);
                    return true;
                  }).with_campaign(QCheck::Test::campaign{20, 2}));

// Fails on a list that holds a number above 990: in a few blocks only.
STM_CAMPAIGN_TEST(Campaign, Fails, 10, QCheck::Test::make(400, "fails", lists(), [](const ints& l) {
                    for (std::int64_t x : l) {
                      if (x > 990) return false;
                    }
                    return true;
                  }));

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (const char* file = std::getenv("CAMPAIGN_CHECKSUM_FILE")) {
    if (std::FILE* out = std::fopen(file, "a")) {
      std::fprintf(out, "%llu %llu\n", static_cast<unsigned long long>(cases.load()),
                   static_cast<unsigned long long>(checksum.load()));
      std::fclose(out);
    }
  }
  return status;
}
