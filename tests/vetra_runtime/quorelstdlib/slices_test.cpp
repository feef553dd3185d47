// The slices s[i..j], s[i..] and s[..i], the pair projections, dereference,
// concatenation and indexing.
#include <gtest/gtest.h>

#include <string>

#include "show.h"
#include "vetra_runtime/quorelstdlib_operators.h"

namespace {

namespace Q = Vetra_runtime::Quorelstdlib;
using Cases::z;
using Cases::zs;
using S = Plist::plist<std::string>;

// Slices of short string lists are evaluated as table rows, with bounds below, inside and far
// beyond the list. Both bounds are inclusive and counted from 0; too large an end is clamped,
// while an integer outside the native range raises once it has to be converted. The rows refer to
// the lists by reference and run at `EXPECT_ROWS`. Checks with `same` then cover what the text of
// a list can't show.
TEST(Slices, FromToUpToAndBetween) {
  const auto abc = S{"a", "b", "c"};
  const auto abcd = S{"a", "b", "c", "d"};
  // This is 2^62, one past the largest native integer, so converting it raises.
  const auto big = zs("4611686018427387904");
  // In s[..i] the count is i + 1: -1 asks for nothing, but -2 asks for -1 elements and is refused.
  // In s[i..j] a negative start skips nothing yet still counts, so -2 to 1 takes 1 + 2 + 1 = 4
  // elements from the front, and -2 to -2 takes one.
  std::vector<Cases::row> rows = {
      // s[..i]
      ROW(Q::mix_Bddub(abc, z(-1)), "[]"),
      ROW(Q::mix_Bddub(abc, z(-2)), "raises Invalid_argument(\"take\")"),
      ROW(Q::mix_Bddub(abc, z(0)), "[a]"),
      ROW(Q::mix_Bddub(abc, z(1)), "[a; b]"),
      ROW(Q::mix_Bddub(abc, z(9)), "[a; b; c]"),
      ROW(Q::mix_Bddub(abc, Q::max_int()), "[a; b; c]"),
      ROW(Q::mix_Bddub(abc, big), "raises Z.Overflow"),
      // s[i..j]
      ROW(Q::mix_Buddub(abc, z(3), z(2)), "[]"),
      ROW(Q::mix_Buddub(abc, z(1), z(1)), "[b]"),
      ROW(Q::mix_Buddub(abc, z(1), z(10)), "[b; c]"),
      ROW(Q::mix_Buddub(abc, z(0), z(2)), "[a; b; c]"),
      ROW(Q::mix_Buddub(abcd, z(-2), z(1)), "[a; b; c; d]"),
      ROW(Q::mix_Buddub(abcd, z(-2), z(-2)), "[a]"),
      ROW(Q::mix_Buddub(abc, z(5), z(7)), "[]"),
      // The count j - i + 1 passes 2^63 here; it stays a whole slice.
      ROW(Q::mix_Buddub(abc, Q::min_int(), Q::max_int()), "[a; b; c]"),
      ROW(Q::mix_Buddub(abc, z(1), Q::max_int()), "[b; c]"),
      // An empty range is decided before any conversion.
      ROW(Q::mix_Buddub(abc, big, z(0)), "[]"),
      ROW(Q::mix_Buddub(abc, z(0), big), "raises Z.Overflow"),
      // s[i..]
      ROW(Q::mix_Buddb(abc, z(5)), "[]"),
      ROW(Q::mix_Buddb(abc, z(3)), "[]"),
      ROW(Q::mix_Buddb(abc, z(1)), "[b; c]"),
      ROW(Q::mix_Buddb(abc, z(-1)), "[a; b; c]"),
      ROW(Q::mix_Buddb(abc, big), "raises Z.Overflow"),
  };
  EXPECT_ROWS(rows);
  EXPECT_TRUE(Q::mix_Buddb(abc, z(-1)).same(abc));
  EXPECT_TRUE(Q::mix_Buddb(abc, z(2)).same(abc.tail().tail()));
}

TEST(Operators, PairsReferencesConcatenationAndIndexing) {
  const auto ab = S{"a", "b"};
  std::vector<Cases::row> rows = {
      ROW(Q::fst(std::pair(z(1), std::string("x"))), "1"),
      ROW(Q::snd(std::pair(z(1), std::string("x"))), "x"),
      ROW(Q::concat(ab, S{"c"}), "[a; b; c]"),
      ROW(Q::index(ab, z(1)), "b"),
      ROW(Q::index(ab, z(2)), "raises Failure(\"nth\")"),
  };
  EXPECT_ROWS(rows);
  // The second read must see the new contents, so `deref` has to look into the cell at each call.
  Q::ref<Z::t> cell{z(1)};
  EXPECT_EQ(Q::deref(cell), z(1));
  cell.contents = z(2);
  EXPECT_EQ(Q::deref(cell), z(2));
}

}  // namespace
