// The sequential test as a fuzz target: the bytes choose the sequence, a
// passing one returns, a failing one is shrunk, printed with the test's
// message and aborts, the same text for the same bytes; and the mutator that
// edits those bytes command by command.
#include "STM/fuzz.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/breakable_counter_spec.h"
#include "support/process.h"

namespace {
namespace fuzz_test {

using Faulty = Counter_test::faulty;  // adds one too many from 5 on

// A sequence in bytes: the length (band 0, so below 10), then per command
// the alternative (0..2: add, 3: get, of weights 3 and 1) and add's value.
const std::vector<unsigned char> passing{0, 2, 0, 7, 3};        // add 7; get
const std::vector<unsigned char> failing{0, 3, 0, 5, 0, 1, 3};  // add 5; add 1; get

Support::outcome fuzz_in_child(const std::vector<unsigned char>& bytes) {
  return Support::run_in_child(
      [&] { return STM::fuzz_sequential<Faulty>(bytes.data(), bytes.size(), "counter"); });
}

TEST(FuzzSequential, APassingSequenceReturnsZero) {
  const Support::outcome o = fuzz_in_child(passing);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.exit_status, 0);
  EXPECT_EQ(o.err, "");
}

TEST(FuzzSequential, AFailureIsShrunkPrintedAndAbortsTheSameWayEachTime) {
  const Support::outcome o = fuzz_in_child(failing);
  EXPECT_EQ(o.signal, SIGABRT);
  // Shrunk to the shortest failing form: 5 reached, then one more add.
  EXPECT_NE(o.err.find("Test counter failed"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("   add 5 sut\n   add 0 sut\n   get sut\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("postcondition failed at call 3 of 3"), std::string::npos) << o.err;
  EXPECT_EQ(fuzz_in_child(failing).err, o.err);
}

using bytes = std::vector<unsigned char>;

// The byte mutator the command-level one falls back on, made visible: every
// byte it is given becomes 0xAA.
std::size_t mark_all(std::uint8_t* data, std::size_t size, std::size_t) {
  for (std::size_t i = 0; i < size; ++i) data[i] = 0xAA;
  return size;
}

bytes cut(const bytes& b, std::size_t max) {
  return bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), max)));
}

// Every result a mutation of `failing` may give, truncated to `max`: its
// commands are the bytes [2, 4), [4, 6) and [6, 7), after the length's two.
std::set<bytes> expected_mutations(std::size_t max, std::set<bytes>& command_level) {
  const std::vector<std::pair<std::size_t, std::size_t>> spans{{2, 4}, {4, 6}, {6, 7}};
  const auto span = [](std::pair<std::size_t, std::size_t> s) {
    return bytes(failing.begin() + static_cast<std::ptrdiff_t>(s.first),
                 failing.begin() + static_cast<std::ptrdiff_t>(s.second));
  };
  const auto splice = [](std::size_t from, std::size_t to, const bytes& with) {
    bytes out(failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(from));
    out.insert(out.end(), with.begin(), with.end());
    out.insert(out.end(), failing.begin() + static_cast<std::ptrdiff_t>(to), failing.end());
    return out;
  };
  for (const auto& s : spans) {
    command_level.insert(cut(splice(s.first, s.second, {}), max));  // deleted
    bytes twice = span(s);
    twice.insert(twice.end(), twice.begin(), twice.end());
    command_level.insert(cut(splice(s.first, s.second, twice), max));  // duplicated
    for (const auto& other : spans)
      command_level.insert(cut(splice(s.first, s.second, span(other)), max));
    if (s.second - s.first >= 2) {  // arguments mutated: all but the first byte
      bytes args = span(s);
      for (std::size_t i = 1; i < args.size(); ++i) args[i] = 0xAA;
      command_level.insert(cut(splice(s.first, s.second, args), max));
    }
  }
  std::set<bytes> all = command_level;
  all.insert(bytes(failing.size(), 0xAA));  // the whole input by the byte mutator
  return all;
}

TEST(FuzzMutate, EditsOneCommandAtItsBytesAndStaysWithinTheRoom) {
  for (const std::size_t max : {failing.size() + 8, failing.size()}) {
    SCOPED_TRACE(max);
    std::set<bytes> command_level;
    const std::set<bytes> expected = expected_mutations(max, command_level);
    std::set<bytes> seen;
    for (unsigned seed = 0; seed < 300; ++seed) {
      bytes data = failing;
      data.resize(max);
      const std::size_t n = STM::fuzz_sequential_mutate<Faulty>(data.data(), failing.size(), max,
                                                                seed, &mark_all, "counter");
      ASSERT_LE(n, max);
      const bytes got(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_EQ(expected.count(got), 1u) << "seed " << seed;
      seen.insert(got);
    }
    // Every command-level edit came up in 300 mutations.
    for (const bytes& b : command_level) EXPECT_EQ(seen.count(b), 1u);
  }
}

TEST(FuzzMutate, AnInputWithoutCommandsGoesToTheByteMutator) {
  bytes empty_list{0, 0, 9, 9};  // length 0: no command drawn
  EXPECT_EQ(STM::fuzz_sequential_mutate<Faulty>(empty_list.data(), 4, 4, 1, &mark_all, "counter"),
            4u);
  EXPECT_EQ(empty_list, bytes(4, 0xAA));
}

}  // namespace fuzz_test
}  // namespace
