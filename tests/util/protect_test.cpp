/*
 * Checks that `Util::protect` runs a callable and turns its outcome into a result: the returned
 * value on success, the caught exception on failure. The failure tests throw library exceptions,
 * standard ones and a plain int, then inspect the error by its text, its type and by rethrowing
 * it. The success tests cover false, void and string returns, and the last test applies pointers
 * to members through objects and pointers.
 */
#include "util/protect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/timeout.h"

namespace {

using outcome = Values::result<bool, Exn::value>;

// `f` is declared to return bool so that every row has the one result type `outcome`, though each
// of them throws.
struct raise_case {
  std::string what;
  std::function<bool()> f;
  std::string text;  // the standard text of what was caught
};

TEST(Protect, AnyExceptionBecomesTheErrorCase) {
  const std::vector<raise_case> cases = {
      {"Not_found", []() -> bool { throw Exn::Not_found(); }, "Not_found"},
      {"Failure", []() -> bool { throw Exn::Failure("boom"); }, "Failure(\"boom\")"},
      {"Invalid_argument", []() -> bool { throw Exn::Invalid_argument("i"); },
       "Invalid_argument(\"i\")"},
      {"Timeout", []() -> bool { throw Util::Timeout(); }, "Util.Timeout"},
      {"std::runtime_error", []() -> bool { throw std::runtime_error("rt"); },
       "Std_exception(\"rt\")"},
      {"int", []() -> bool { throw 42; }, "Unknown_exception"},
      {"bad_alloc", []() -> bool { throw std::bad_alloc(); }, "Out of memory"},
  };
  for (const raise_case& c : cases) {
    outcome r = Util::protect([&](int) { return c.f(); }, 0);
    // Stops the test at the first row that did not fail, since the next line reads the error.
    ASSERT_TRUE(r.is_error()) << c.what;
    EXPECT_EQ(Exn::to_string(r.error()), c.text) << c.what;
  }
}

TEST(Protect, TheCaughtExceptionIsTheOneRaised) {
  outcome r = Util::protect([](int) -> bool { throw Exn::Not_found(); }, 0);
  ASSERT_TRUE(r.is_error());
  EXPECT_TRUE(r.error().is<Exn::Not_found>());
  EXPECT_TRUE(r.error() == Exn::value::of(Exn::Not_found()));
  EXPECT_THROW(r.error().rethrow(), Exn::Not_found);

  auto other = Util::protect([]() -> int { throw 7; });
  ASSERT_TRUE(other.is_error());
  // A thrown int is not one of the `Exn` exceptions, so `ours` has nothing to point to, yet the
  // original value must survive for the rethrow.
  EXPECT_EQ(other.error().ours(), nullptr);
  try {
    other.error().rethrow();
    // Without this, a `rethrow` that simply returned would let the test pass unnoticed.
    FAIL() << "rethrow returned";
  } catch (int i) {
    EXPECT_EQ(i, 7);
  }
}

TEST(Protect, ANormalReturnIsTheSuccessCase) {
  outcome f = Util::protect([](int x) { return x > 1; }, 0);
  ASSERT_TRUE(f.is_ok());
  // 0 > 1 is false: a false return is still a success, not an error.
  EXPECT_FALSE(f.value());

  auto s = Util::protect([](const std::string& x) { return x + "!"; }, std::string("hi"));
  ASSERT_TRUE(s.is_ok());
  EXPECT_EQ(s.value(), "hi!");

  int calls = 0;
  // A callable returning void has no value to store, so its success case holds `Values::unit`.
  Values::result<Values::unit, Exn::value> u = Util::protect([&] { ++calls; });
  EXPECT_TRUE(u.is_ok());
  EXPECT_EQ(calls, 1);
  // The operand of `noexcept` is not evaluated, so nothing is thrown here.
  static_assert(noexcept(Util::protect([]() -> int { throw 1; })));
}

// A pointer to member is applied as std::invoke applies it: to the object
// itself or through a pointer, a member function called, a data member read;
// and what it raises is still caught.
TEST(Protect, APointerToMemberAppliesToAnObjectOrThroughAPointer) {
  struct account {
    std::int64_t balance = 5;
    std::int64_t doubled() const { return 2 * balance; }
    std::int64_t overdraw() const { throw std::out_of_range("overdrawn"); }
  };
  const account a;
  auto owned = std::make_unique<account>();
  // The balances differ, 5 and 7, so a result also tells which object was used: 10 or 14 when
  // doubled.
  owned->balance = 7;

  EXPECT_EQ(Util::protect(&account::doubled, a).value(), 10);
  EXPECT_EQ(Util::protect(&account::doubled, &a).value(), 10);
  // A `unique_ptr` cannot be copied, so this compiles only if `protect` takes it without a copy.
  EXPECT_EQ(Util::protect(&account::doubled, owned).value(), 14);
  EXPECT_EQ(Util::protect(&account::balance, a).value(), 5);
  EXPECT_EQ(Util::protect(&account::balance, owned).value(), 7);
  EXPECT_EQ(Util::protect(&account::balance, account{}).value(), 5);

  const auto raised = Util::protect(&account::overdraw, &a);
  ASSERT_TRUE(raised.is_error());
  EXPECT_EQ(Exn::to_string(raised.error()), "Std_exception(\"overdrawn\")");
}

}  // namespace
