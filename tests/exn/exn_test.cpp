/*
 * Checks how exceptions are captured in Exn::value, turned into text, compared and thrown again.
 * Most tests wrap an exception with value::of or catch one through the shared helper, then look at
 * the value's text, type or identity. The library's own exceptions are set beside foreign ones,
 * such as std::runtime_error or a thrown int, which get texts and an equality of their own. Text
 * hooks live in a process-wide registry, so the hooks added by the last test stay in place for
 * whatever runs after it.
 */
#include "exn/exn.h"

#include <gtest/gtest.h>

#include "support/caught.h"

#include <new>
#include <stdexcept>

namespace {

// Has no arguments, so its text is the bare name without parentheses.
struct Timeout : Exn::exception {
  Timeout() : exception("Util.Timeout") {}
};
// Has one argument of each kind the table below needs: integer, string, double and other_arg,
// which is shown as an underscore.
struct Carrier : Exn::exception {
  Carrier(std::int64_t i, std::string s, double x)
      : exception("Mod.Carrier", {i, std::move(s), x, Exn::other_arg{}}) {}
};

using Support::caught;

TEST(Exn, StandardTextTable) {
  struct row {
    Exn::value e;
    const char* text;
  };
  // The end column of a located text is derived from the start: five more for a match failure (4
  // gives 4-9), six more for an assertion or an undefined module (2 gives 2-8). String arguments
  // are quoted and escaped, and a whole double keeps its point, as in "1.". Of the foreign
  // exceptions, std::bad_alloc shares the text of Out_of_memory, std::runtime_error shows its
  // message, and an int has nothing to show.
  const row rows[] = {
      {Exn::value::of(Exn::Not_found{}), "Not_found"},
      {Exn::value::of(Exn::Invalid_argument("index out of bounds")),
       "Invalid_argument(\"index out of bounds\")"},
      {Exn::value::of(Exn::Failure("a \"quoted\"\nline")), "Failure(\"a \\\"quoted\\\"\\nline\")"},
      {Exn::value::of(Exn::Exit{}), "Exit"},
      {Exn::value::of(Exn::Division_by_zero{}), "Division_by_zero"},
      {Exn::value::of(Exn::Out_of_memory{}), "Out of memory"},
      {Exn::value::of(Exn::Stack_overflow{}), "Stack overflow"},
      {Exn::value::of(Exn::Match_failure("m.ml", 3, 4)),
       "File \"m.ml\", line 3, characters 4-9: Pattern matching failed"},
      {Exn::value::of(Exn::Assert_failure("a.ml", 10, 2)),
       "File \"a.ml\", line 10, characters 2-8: Assertion failed"},
      {Exn::value::of(Exn::Undefined_recursive_module("r.ml", 1, 0)),
       "File \"r.ml\", line 1, characters 0-6: Undefined recursive module"},
      // The file name of a located text is written as it is, never escaped.
      {Exn::value::of(Exn::Assert_failure("C:\\caf\xc3\xa9\\m.ml", 2, 1)),
       "File \"C:\\caf\xc3\xa9\\m.ml\", line 2, characters 1-7: Assertion failed"},
      {Exn::value::of(Exn::Match_failure("a \"b\"\n.ml", 1, 0)),
       "File \"a \"b\"\n.ml\", line 1, characters 0-5: Pattern matching failed"},
      {Exn::value::of(Exn::Undefined_recursive_module("\t.ml", 9, 3)),
       "File \"\t.ml\", line 9, characters 3-9: Undefined recursive module"},
      {Exn::value::of(Timeout{}), "Util.Timeout"},
      {Exn::value::of(Carrier(-42, "x", 1.0)), "Mod.Carrier(-42, \"x\", 1., _)"},
      {Exn::value::of(Carrier(7, "", 0.5)), "Mod.Carrier(7, \"\", 0.5, _)"},
      {Exn::value::of(std::bad_alloc{}), "Out of memory"},
      {Exn::value::of(std::runtime_error("boom")), "Std_exception(\"boom\")"},
      {Exn::value::of(42), "Unknown_exception"},
  };
  for (const row& r : rows) EXPECT_EQ(Exn::to_string(r.e), r.text);
}

TEST(Exn, AssertionCarriesItsSite) {
  Exn::value e = caught([] { Exn::check(1 + 1 == 3); });
  ASSERT_TRUE(e.is<Exn::Assert_failure>());
  const auto* a = e.as<Exn::Assert_failure>();
  // Searched for and not compared whole, since the path in front of the file name depends on how
  // the compiler was called.
  EXPECT_NE(a->file().find("exn_test.cpp"), std::string::npos);
  EXPECT_GT(a->line(), 0);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(Exn::to_string(e).rfind("File \"", 0), 0u);
  EXPECT_NE(Exn::to_string(e).find(": Assertion failed"), std::string::npos);
}

TEST(Exn, CapturedValueRethrowsTheSameObject) {
  Exn::value e = caught([] { throw Exn::Failure("kept"); });
  try {
    e.rethrow();
  } catch (const Exn::Failure& f) {
    EXPECT_EQ(f.message(), "kept");
    // Equal addresses show that rethrow passes on the held object and not a copy. The handler has
    // to catch by reference for this to hold.
    EXPECT_EQ(&f, e.ours());
  }
}

// The library's exceptions are equal when both type and arguments agree: Failure("a") differs from
// Failure("b") and also from Invalid_argument("a"). A foreign exception equals itself, but not
// another one wrapped from the same message.
TEST(Exn, StructuralEquality) {
  EXPECT_EQ(Exn::value::of(Exn::Not_found{}), Exn::value::of(Exn::Not_found{}));
  EXPECT_EQ(Exn::value::of(Exn::Failure("a")), Exn::value::of(Exn::Failure("a")));
  EXPECT_NE(Exn::value::of(Exn::Failure("a")), Exn::value::of(Exn::Failure("b")));
  EXPECT_NE(Exn::value::of(Exn::Failure("a")), Exn::value::of(Exn::Invalid_argument("a")));
  EXPECT_NE(Exn::value::of(Exn::Not_found{}), Exn::value::of(Exn::Exit{}));
  Exn::value foreign = Exn::value::of(std::runtime_error("x"));
  EXPECT_EQ(foreign, foreign);
  EXPECT_NE(foreign, Exn::value::of(std::runtime_error("x")));
}

// The registry is process-wide; this test registers text hooks that only ever
// accept its own exception type, so other tests see the standard texts.
struct Registered : Exn::exception {
  explicit Registered(std::int64_t n) : exception("Test.Registered", {n}) {}
};

TEST(Exn, RegisteredTextHooksAreAskedFirstAndMayDecline) {
  int declined = 0;
  Exn::register_text_hook([&declined](const Exn::value&) -> std::optional<std::string> {
    ++declined;
    return std::nullopt;
  });
  Exn::register_text_hook([](const Exn::value& v) -> std::optional<std::string> {
    if (const auto* r = v.as<Registered>())
      return "registered " + std::to_string(std::get<std::int64_t>(r->args()[0]));
    return std::nullopt;
  });
  EXPECT_EQ(Exn::to_string(Exn::value::of(Registered(3))), "registered 3");
  EXPECT_EQ(Exn::to_string(Exn::value::of(Exn::Not_found{})), "Not_found");
  // Each of the two to_string calls above asked the declining hook once. Were the later hook asked
  // first, it would have answered for Registered(3) by itself and the count would be 1.
  EXPECT_EQ(declined, 2);
  // Neither standard_text nor what() goes through the hooks, so both still give the name with its
  // argument after the second hook is registered.
  EXPECT_EQ(Exn::standard_text(Registered(3)), "Test.Registered(3)");
  EXPECT_STREQ(Registered(3).what(), "Test.Registered(3)");
}

}  // namespace
