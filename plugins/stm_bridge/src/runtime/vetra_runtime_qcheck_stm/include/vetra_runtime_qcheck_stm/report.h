// The report of a call that broke its specification: what the call had to
// do, which clauses it violated, and how to rebuild the system it ran on.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "STM/res.h"
#include "vetra_runtime/location.h"

namespace Vetra_runtime_qcheck_stm {

/// What the specification required of the failing call.
struct expected_result {
  /// The call had to raise the exception with this constructor name.
  struct Exception {
    std::string name;
  };
  /// The call had to return this value; a `Dummy` value means that the
  /// specification gives no value to compare with.
  struct Value {
    STM::res value;
  };
  std::variant<Exception, Value> expected;

  static expected_result exception(std::string name);
  /// The same from a literal, the string made in the library.
  static expected_result exception(const char* name);
  static expected_result value(STM::res v);

  // Compiled in the library, like the members of `report`.
  expected_result();  ///< an exception with an empty name
  expected_result(std::variant<Exception, Value> e);
  expected_result(const expected_result&);
  expected_result(expected_result&&) noexcept;
  expected_result& operator=(const expected_result&);
  expected_result& operator=(expected_result&&) noexcept;
  ~expected_result();
};

/// Equal cases with equal names, or values of the same witness showing the
/// same text.
bool operator==(const expected_result& a, const expected_result& b);

/// A violated clause: its source text and its location in the annotated file.
using term = std::pair<std::string, Vetra_runtime::location>;

/// A violated clause whose text is a literal, as a report built from
/// literals lists it: `{"result = book[name]", location}`.
struct literal_term {
  const char* text;
  Vetra_runtime::location loc;
};

/// The description of a violated call. Built from its fields in this order
/// (`report{module_name, init_sut_text, expected, function_name, terms}`).
struct report {
  std::string module_name;    ///< printed after "open " in the reproduction program
  std::string init_sut_text;  ///< printed after "let sut = "
  expected_result expected;
  std::string function_name;  ///< printed after "violation in function "
  std::vector<term> terms;    ///< the violated clauses, in the order found

  /// Empty names and texts, no clause, the expected result an exception with an empty name.
  report();
  report(std::string module_name, std::string init_sut_text, expected_result expected,
         std::string function_name, std::vector<term> terms);
  /// The clauses listed in place (`{{text, location}, ...}`).
  report(std::string module_name, std::string init_sut_text, expected_result expected,
         std::string function_name, std::initializer_list<term> terms);
  /// The names, texts and clause texts as literals, as a hand-written
  /// checker has them: the strings are made in the library, so that the
  /// checker compiles none of them.
  report(const char* module_name, const char* init_sut_text, expected_result expected,
         const char* function_name, std::initializer_list<literal_term> terms);
  // Compiled in the library: a checker that builds reports then instantiates
  // none of the copying and destroying of their strings and clauses.
  report(const report&);
  report(report&&) noexcept;
  report& operator=(const report&);
  report& operator=(report&&) noexcept;
  ~report();

  friend bool operator==(const report&, const report&) = default;
};

/// Merges two optional reports of one and the same call: an absent one gives
/// the other (the very value given); two present ones give the first's fields
/// with the terms of both. Reports naming different functions are a
/// programming error: `Exn::Assert_failure`.
std::optional<report> append(std::optional<report> a, std::optional<report> b);

}  // namespace Vetra_runtime_qcheck_stm
