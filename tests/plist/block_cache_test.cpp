// The per-thread block cache behind the cells of persistent lists.
#include "plist/block_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "plist/plist.h"

namespace {

using Plist::cons;
using Plist::plist;

TEST(BlockCache, AFreedBlockServesTheNextAllocationOfItsSize) {
  using cache = Plist::block_cache<48, 16>;
  if (!cache::caches) GTEST_SKIP() << "no cache under the address sanitizer";
  void* a = cache::allocate();
  void* b = cache::allocate();
  cache::deallocate(a);
  cache::deallocate(b);
  EXPECT_EQ(cache::allocate(), b);
  EXPECT_EQ(cache::allocate(), a);
  cache::deallocate(a);
  cache::deallocate(b);
}

TEST(BlockCache, OverAlignedBlocksKeepTheirAlignment) {
  using cache = Plist::block_cache<128, 64>;
  for (int i = 0; i < 3; ++i) {
    void* p = cache::allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    cache::deallocate(p);
  }
}

TEST(BlockCache, CellsOfAnEndedThreadAreDroppedAndReusedElsewhere) {
  // Lists built by a thread that has ended (its own cache handed back) are
  // dropped here; their blocks then serve new lists of this thread.
  plist<std::int64_t> made;
  std::thread builder([&made] {
    for (std::int64_t i = 0; i < 50'000; ++i) made = cons(i, std::move(made));
  });
  builder.join();
  EXPECT_EQ(made.head(), 49'999);
  EXPECT_EQ(made.size(), 50'000u);
  made = plist<std::int64_t>();
  plist<std::int64_t> again;
  for (std::int64_t i = 0; i < 50'000; ++i) again = cons(-i, std::move(again));
  std::int64_t expected = -49'999, sum = 0;
  for (std::int64_t x : again) {
    EXPECT_EQ(x, expected);
    ++expected;
    sum += x;
  }
  EXPECT_EQ(sum, -(49'999LL * 50'000 / 2));
}

}  // namespace
