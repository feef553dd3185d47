/*
 * Checks that lists which share cells still behave as independent values: building on one leaves
 * it unchanged, comparison goes by elements, and long or shared lists can be dropped. Each test
 * builds its own lists.
 */
#include "plist/plist.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using Plist::cons;
using Plist::plist;

TEST(Plist, ConsSharesTheOldListUnchanged) {
  plist<int> a{2, 3};
  plist<int> b = cons(1, a);
  EXPECT_EQ(b.to_vector(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.to_vector(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(b.tail().same(a));
  // Rebinding a must leave b alone, although b's tail is the list a held before.
  a = cons(9, a);
  EXPECT_EQ(b.to_vector(), (std::vector<int>{1, 2, 3}));
}

TEST(Plist, EqualityAndOrder) {
  EXPECT_EQ((plist<int>{1, 2}), (plist<int>{1, 2}));
  EXPECT_NE((plist<int>{1, 2}), (plist<int>{1}));
  EXPECT_NE((plist<int>{}), (plist<int>{1}));
  EXPECT_LT((plist<int>{1}), (plist<int>{1, 2}));
  EXPECT_LT((plist<int>{1, 2}), (plist<int>{1, 3}));
  EXPECT_GT((plist<int>{2}), (plist<int>{1, 5}));
  EXPECT_EQ((plist<int>{3, 1}).rev(), (plist<int>{1, 3}));
  EXPECT_EQ((plist<int>{1, 2, 3}).size(), 3u);
}

TEST(Plist, NestedElementsAndStrings) {
  plist<std::pair<int, plist<int>>> edges;
  edges = cons(std::pair{1, plist<int>{2}}, edges);
  edges = cons(std::pair{1, plist<int>{3, 2}}, edges);
  EXPECT_EQ(edges.head().second, (plist<int>{3, 2}));
  plist<std::string> s{"a", "b"};
  EXPECT_EQ(s.head(), "a");
}

TEST(Plist, MillionCellsAreFreedWithoutRecursion) {
  plist<long> l;
  for (long i = 0; i < 1'000'000; ++i) l = cons(i, std::move(l));
  plist<long> shared = l.tail();
  // Since shared still holds the rest, only the first cell can go here; the other 999,999 go when
  // shared is reset, where nested destructor calls could exhaust the stack.
  l = plist<long>();
  EXPECT_EQ(shared.head(), 999'998);
  shared = plist<long>();
  EXPECT_TRUE(shared.empty());
}

TEST(Plist, SharedBetweenThreads) {
  plist<int> base;
  for (int i = 0; i < 1000; ++i) base = cons(i, std::move(base));
  auto work = [&base] {
    for (int i = 0; i < 1000; ++i) {
      plist<int> mine = cons(i, base);
      // Both threads drop lists built over base's cells at once, and base must keep its length.
      mine = mine.tail().tail();
    }
  };
  std::thread t1(work), t2(work);
  t1.join();
  t2.join();
  EXPECT_EQ(base.size(), 1000u);
}

}  // namespace
