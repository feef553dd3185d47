// A random state that reads a fuzzer's bytes: the words and small choices it
// takes from them, and the fixed stream it continues with once they run out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qcheck/gen.h"
#include "qcheck/random.h"

namespace {

using QCheck::Random_state;

TEST(RandomBytes, WordsAreEightBytesLittleEndianAndSmallChoicesAsFewAsNeeded) {
  const std::vector<unsigned char> bytes{1,    2,    3, 4, 5, 6, 7, 8,  // a word
                                         7,                             // below(3): 7 mod 3
                                         0x34, 0x12,  // below(1000): 0x1234 mod 1000
                                         200,         // below(256)
                                         0xff};       // bit() needs a word: too few
  Random_state st = Random_state::from_bytes(bytes.data(), bytes.size());
  EXPECT_EQ(st.next_u64(), 0x0807060504030201ULL);
  EXPECT_EQ(st.below(3), 1u);
  EXPECT_EQ(st.below(1000), 0x1234u % 1000);
  EXPECT_EQ(st.in_range(0, 255), 200);
  // The last byte is too short for a word: the draw continues the stream of
  // make(0) from its start, and so do the draws after it.
  Random_state fallback = Random_state::make(0);
  EXPECT_EQ(st.next_u64(), fallback.next_u64());
  EXPECT_EQ(st.below(3), fallback.below(3));
  EXPECT_EQ(st, fallback);
}

TEST(RandomBytes, NoBytesIsTheFixedStreamAndCopiesContinueIndependently) {
  Random_state empty = Random_state::from_bytes(nullptr, 0);
  EXPECT_EQ(empty, Random_state::make(0));

  const std::vector<unsigned char> bytes{9, 8, 7};
  Random_state st = Random_state::from_bytes(bytes.data(), bytes.size());
  EXPECT_EQ(st.below(10), 9u);
  Random_state copy = st;
  EXPECT_EQ(st.below(10), 8u);
  EXPECT_EQ(st.below(10), 7u);
  EXPECT_EQ(copy.below(10), 8u);
}

TEST(RandomBytes, GeneratorsDrawFromTheBytesAsWritten) {
  // nat: a band (below 20), then below the band's bound: band 19 is
  // 0..9999, two bytes; oneof picks with one byte.
  const std::vector<unsigned char> bytes{19, 0x10, 0x27 /* 10000 mod 10000 */, 2, 5};
  Random_state st = Random_state::from_bytes(bytes.data(), bytes.size());
  EXPECT_EQ(QCheck::Gen::nat()(st), 0);
  const QCheck::Gen::gen<std::int64_t> pick =
      QCheck::Gen::oneof(std::vector<QCheck::Gen::gen<std::int64_t>>{
          QCheck::Gen::pure<std::int64_t>(10), QCheck::Gen::pure<std::int64_t>(20),
          QCheck::Gen::int_range(0, 9)});
  EXPECT_EQ(pick(st), 5);
}

}  // namespace
