#include "gtest_integration/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "exn/exn.h"
#include "gtest_integration/check.h"

namespace Gtest_integration {
namespace {

// One block: shard `k` of `blocks` of the test `make` builds.
class block_test final : public ::testing::Test {
 public:
  block_test(std::function<QCheck::Test::t()> make, std::int64_t k, std::int64_t blocks)
      : make_(std::move(make)), k_(k), blocks_(blocks) {}

  void TestBody() override {
    const QCheck::Test::t test = make_();
    QCheck::Test::campaign c = test.campaign().value_or(QCheck::Test::campaign{});
    c.shard = k_;
    c.shards = blocks_;
    STM_EXPECT_PASSES(test.with_campaign(c));
  }

 private:
  std::function<QCheck::Test::t()> make_;
  std::int64_t k_, blocks_;
};

}  // namespace

bool register_blocks(const char* suite, const char* name, std::int64_t blocks,
                     std::function<QCheck::Test::t()> make, const char* file, int line) {
  if (blocks < 1) throw Exn::Invalid_argument("register_blocks: blocks must be >= 1");
  for (std::int64_t k = 0; k < blocks; ++k) {
    const std::string test_name = std::string(name) + "/block_" + std::to_string(k);
    ::testing::RegisterTest(suite, test_name.c_str(), nullptr, nullptr, file, line,
                            [make, k, blocks]() -> ::testing::Test* {
                              return new block_test(make, k, blocks);
                            });
  }
  return true;
}

}  // namespace Gtest_integration
