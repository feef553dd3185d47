// One run of a prefix and k lists (k = 2, 3, 4), the run the triple's is
// made of: every result on its list, exceptions out of `run` as results, the
// system made and cleaned once, a hung command ending the run with a timeout
// that names every list, and a run no order explains failing with the
// columns of every list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "STM/detail/lists_engine.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "shared_counter.h"
#include "support/caught.h"

namespace {
namespace run_lists_test {

using namespace Shared;
using STM::detail::erased_list;
using STM::detail::erased_lists;

template <class S>
const STM::detail::erased_spec& table() {
  return STM::detail::erased_spec_of<S>::table;
}

template <class S>
erased_list list_of(std::initializer_list<op> ops) {
  erased_list l;
  for (op o : ops) l.push_back(STM::detail::erased_spec_of<S>::ref(cmd{o}));
  return l;
}

std::string texts(const STM::detail::erased_trace& trace) {
  std::string out;
  for (const auto& [c, r] : trace)
    out += show(*static_cast<const cmd*>(c.get())) + " " + show_res(r) + "; ";
  return out;
}

class Run_lists : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override { reset_hooks(); }
  void TearDown() override {
    hook.gate_open = true;
    while (hook.blocked != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static constexpr std::chrono::milliseconds limit{5000};
};

// Every list runs on its own thread: each one's results are its own, in its
// order, an exception of any kind recorded as the command's result.
TEST_P(Run_lists, EachListsResultsAreItsOwnAndExceptionsAreResults) {
  const std::size_t k = GetParam();
  erased_lists l{list_of<raising_spec>({op::incr, op::raise}), {}};
  for (std::size_t i = 0; i < k; ++i)
    l.lists.push_back(i % 2 == 0 ? list_of<raising_spec>({op::raise_int, op::incr})
                                 : list_of<raising_spec>({op::raise}));
  for (const bool timed : {false, true}) {
    SCOPED_TRACE(timed ? "timed" : "untimed");
    reset_hooks();
    const STM::detail::lists_observation o =
        STM::detail::run_lists(table<raising_spec>(), l, limit, {.timed = timed});
    EXPECT_EQ(texts(o.prefix), "incr (); raise Failure(\"raised\"); ");
    ASSERT_EQ(o.lists.size(), k);
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_EQ(texts(o.lists[i]), i % 2 == 0 ? "raise_int Unknown_exception; incr (); "
                                              : "raise Failure(\"raised\"); ")
          << "list " << i + 1;
    }
    // Measured only when asked, one begin and end per call.
    ASSERT_EQ(o.times.size(), timed ? k : 0u);
    for (std::size_t i = 0; timed && i < k; ++i) {
      ASSERT_EQ(o.times[i].size(), o.lists[i].size());
      for (const STM::detail::call_time& t : o.times[i]) EXPECT_LE(t.begin, t.end);
    }
    EXPECT_EQ(hook.created, 1);
    EXPECT_EQ(hook.cleaned, 1);
  }
}

// A hung command in the last list ends the run after the limit; the message
// counts what returned in the prefix and in each list, and the system is
// left to the abandoned threads.
TEST_P(Run_lists, AHungCommandTimesOutCountingEveryList) {
  const std::size_t k = GetParam();
  hook.gate_open = false;
  erased_lists l{list_of<blocking_spec>({op::incr}), {}};
  for (std::size_t i = 0; i + 1 < k; ++i) l.lists.push_back(list_of<blocking_spec>({op::incr}));
  l.lists.push_back(list_of<blocking_spec>({op::incr, op::block}));
  const Exn::value e = Support::caught(
      [&] { STM::detail::run_lists(table<blocking_spec>(), l, std::chrono::milliseconds(50)); });
  ASSERT_TRUE(e.is<STM::Parallel_timeout>()) << Exn::to_string(e);
  std::string want = "the commands did not return within 50 ms (prefix: 1 of 1 returned";
  for (std::size_t i = 0; i + 1 < k; ++i)
    want += ", list " + std::to_string(i + 1) + ": 1 of 1 returned";
  want += ", list " + std::to_string(k) +
          ": 1 of 2 returned); their threads were abandoned and the system was not cleaned up";
  EXPECT_EQ(e.as<STM::Parallel_timeout>()->message(), want);
  EXPECT_EQ(hook.created, 1);
  EXPECT_EQ(hook.cleaned, 0);
}

// A read that no order explains: the search says so and the message shows
// one column per list with each result, worded for the lists or, on two,
// for a triple.
TEST_P(Run_lists, ARunNoOrderExplainsFailsWithEveryColumn) {
  const std::size_t k = GetParam();
  erased_lists l{list_of<wrong_spec>({op::incr}), {}};
  for (std::size_t i = 0; i + 1 < k; ++i) l.lists.push_back(list_of<wrong_spec>({op::incr}));
  l.lists.push_back(list_of<wrong_spec>({op::bad_get}));
  const auto& spec = table<wrong_spec>();
  const STM::detail::lists_observation o = STM::detail::run_lists(spec, l, limit);
  std::vector<STM::detail::observed_span> spans;
  for (const auto& t : o.lists) spans.push_back(STM::detail::span_of(t));
  const STM::detail::state_box init = STM::detail::state_box::initial(spec);
  EXPECT_EQ(STM::detail::some_order_explains(spec, STM::detail::span_of(o.prefix), spans,
                                             init.get(), &o.times),
            STM::detail::order_verdict::unexplained);
  for (const auto names : {STM::detail::list_names::numbered, STM::detail::list_names::triple}) {
    if (names == STM::detail::list_names::triple && k != 2) continue;
    const std::string m = STM::detail::lists_failure_message(spec, o, false, 1, 3, names);
    EXPECT_NE(m.find("Results observed in the parallel run:\n"), std::string::npos) << m;
    EXPECT_NE(m.find("bad_get : 10"), std::string::npos) << m;
    EXPECT_EQ(m.find('@'), std::string::npos) << m;
    const std::string verdict =
        names == STM::detail::list_names::triple
            ? "no interleaving of the two columns explains these results (run 1 of 3 of this "
              "triple)"
            : "no order of the calls of the " + std::to_string(k) +
                  " columns that keeps the order of each column explains these results (run 1 "
                  "of 3 of these lists)";
    EXPECT_NE(m.find(verdict), std::string::npos) << m;
    // The fork line has one "." above each column, and each list's
    // increment shows in its column.
    const std::size_t fork = m.find(".-");
    ASSERT_NE(fork, std::string::npos) << m;
    const std::string line = m.substr(fork, m.find('\n', fork) - fork);
    EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), '.')), k) << m;
    const std::string row = m.substr(m.find('\n', m.find('\n', fork) + 1) + 1);
    EXPECT_EQ(occurrences(row.substr(0, row.find('\n')), "incr : ()"), k - 1) << m;
  }
  EXPECT_EQ(hook.cleaned, 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, Run_lists, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                           return std::to_string(p.param) + "_lists";
                         });

}  // namespace run_lists_test
}  // namespace
