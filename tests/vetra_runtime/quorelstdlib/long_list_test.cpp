// Long lists through the list, sequence, slice and bag operations. The work
// runs on a thread with a small stack (512 KiB), so any operation that
// recursed once per element would overflow it and crash the test.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "show.h"
#include "vetra_runtime/quorelstdlib.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;
using Cases::z;

// Runs `body` to its end on a thread whose stack is `stack_bytes` long.
void on_small_stack(std::function<void()> body, std::size_t stack_bytes = 512 * 1024) {
  pthread_attr_t attr;
  // A failing ASSERT only returns from this helper, not from the test that called it. The test
  // then continues and compares whatever results were collected.
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stack_bytes), 0);
  pthread_t thread;
  // pthread_create needs a plain function pointer, so this lambda captures nothing and receives
  // the callable through its argument.
  auto run = [](void* p) -> void* {
    (*static_cast<std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &body), 0);
  // The thread works on the address of the by-value parameter body, so it has to be joined before
  // this function returns. The join also makes the results written by the thread visible to the
  // caller.
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
}

// The expected strings at the end of the test are worked out from this value, so they have to
// change with it.
constexpr std::int64_t n = 100000;

TEST(LongLists, ListAndSequenceOperationsDoNotRecursePerElement) {
  // The thread only collects strings, in the order of the steps below, and the comparison happens
  // after it has ended. A new step needs its expected string at the same position.
  std::vector<std::string> results;
  on_small_stack([&results] {
    auto l = Q::List::init(z(n), [](const Z::t& i) { return i; });
    auto doubled = Q::List::map([](const Z::t& x) { return Z::mul(x, z(2)); }, l);
    // The doubled values run 0, 2, 4 and so on, and every other one is divisible by 4, which
    // leaves 50000.
    auto evens =
        Q::Sequence::filter([](const Z::t& x) { return Z::rem(x, z(4)) == z(0); }, doubled);
    // 0 + 1 + ... + 99999 is 99999 * 100000 / 2 = 4999950000.
    auto sum = Q::List::fold_right([](const Z::t& x, Z::t a) { return Z::add(x, a); }, l, z(0));
    auto back = Q::List::rev(l);
    auto both = Q::Sequence::append(l, back);
    results.push_back(Z::to_string(Q::List::length(evens)));
    results.push_back(Z::to_string(sum));
    results.push_back(Z::to_string(Q::List::hd(back)));
    results.push_back(Z::to_string(Q::List::length(both)));
    // The last position of the joined sequence falls in the reversed half, which ends with 0.
    results.push_back(Z::to_string(Q::Sequence::get(both, z(2 * n - 1))));
    results.push_back(Z::to_string(
        Q::List::fold_left([](Z::t a, const Z::t& x) { return Z::max(a, x); }, z(-1), doubled)));
    results.push_back(Cases::show(Q::List::rev(back) == l));
    // The index equals the length, so set appends -1 and nth finds it at position n.
    auto last = Q::Sequence::set(l, z(n), z(-1));
    results.push_back(Z::to_string(Q::List::nth(last, z(n))));
    auto snoced = Q::Sequence::snoc(l, z(-2));
    results.push_back(Z::to_string(Q::List::length(snoced)));
    // Both bounds are included: positions 10 to 99989 make 99989 - 10 + 1 = 99980 elements.
    auto middle = Q::mix_Buddub(l, z(10), z(n - 11));
    results.push_back(Z::to_string(Q::List::length(middle)));
    results.push_back(Cases::show(Q::List::mem(z(n - 1), l)));
    results.push_back(Cases::show(Q::List::for_all2(
        [](const Z::t& a, const Z::t& b) { return b == Z::mul(a, z(2)); }, l, doubled)));
    // Each number occurs twice, so the cardinal is 200000, and adding n / 2 once more in the last
    // step gives it three occurrences.
    auto bag = Q::Bag::of_list(Q::Sequence::append(l, l));
    results.push_back(Z::to_string(Q::Bag::cardinal(bag)));
    // -5 is not among the numbers of l, so the set grows to 100001.
    auto set = Q::Set::add(z(-5), Q::Set::of_list(l));
    results.push_back(Z::to_string(Q::Set::cardinal(set)));
    results.push_back(Z::to_string(Q::Bag::occurrences(z(n / 2), Q::Bag::add(z(n / 2), bag))));
  });
  EXPECT_EQ(results, (std::vector<std::string>{"50000", "4999950000", "99999", "200000", "0",
                                               "199998", "true", "-1", "100001", "99980", "true",
                                               "true", "200000", "100001", "3"}));
}

}  // namespace
