/*
 * Turns one property test into several GoogleTest tests, one per shard. Registration keeps only
 * the factory, so the property test is built when its block runs, and a block that is filtered out
 * never builds it. The result of `passes` then becomes a GoogleTest failure at the registering
 * line.
 */
#include "gtest_integration/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "exn/exn.h"
#include "gtest_integration/check.h"

namespace Gtest_integration {
namespace {

// One block: shard `k` of `blocks` of the test `make` builds. A failure is
// reported at the STM_CAMPAIGN_TEST that registered the blocks.
class block_test final : public ::testing::Test {
 public:
  block_test(std::function<QCheck::Test::t()> make, std::int64_t k, std::int64_t blocks,
             const char* file, int line)
      : make_(std::move(make)), k_(k), blocks_(blocks), file_(file), line_(line) {}

  void TestBody() override {
    const QCheck::Test::t test = make_();
    QCheck::Test::campaign c = test.campaign().value_or(QCheck::Test::campaign{});
    // Only the shard fields are replaced, so a block size or worker count set by the test
    // survives.
    c.shard = k_;
    c.shards = blocks_;
    const ::testing::AssertionResult r = passes("", test.with_campaign(c));
    if (!r) ADD_FAILURE_AT(file_, line_) << r.message();
  }

 private:
  std::function<QCheck::Test::t()> make_;
  std::int64_t k_, blocks_;
  // Not copied, so the string must outlive the run, as a `__FILE__` literal does.
  const char* file_;
  int line_;
};

}  // namespace

bool register_blocks(const char* suite, const char* name, std::int64_t blocks,
                     std::function<QCheck::Test::t()> make, const char* file, int line) {
  // Without this check, 0 blocks would register nothing and the campaign would silently never run.
  if (blocks < 1) throw Exn::Invalid_argument("register_blocks: blocks must be >= 1");
  for (std::int64_t k = 0; k < blocks; ++k) {
    const std::string test_name = std::string(name) + "/block_" + std::to_string(k);
    ::testing::RegisterTest(suite, test_name.c_str(), nullptr, nullptr, file, line,
                            [make, k, blocks, file, line]() -> ::testing::Test* {
                              // GoogleTest owns the returned object and deletes it after the test.
                              return new block_test(make, k, blocks, file, line);
                            });
  }
  return true;
}

}  // namespace Gtest_integration
