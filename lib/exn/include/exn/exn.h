// Exceptions of the system: one base class that carries an identity and
// arguments, the standard exceptions, an exception held as a value, and the
// exception-text service that turns any exception into its standard text.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "values/function.h"

namespace Exn {

#if defined(__cpp_lib_source_location)
/// A point in the source: where an assertion was written.
using source_location = std::source_location;
#else
/// The same interface, for a standard library whose std::source_location
/// needs a builtin the compiler lacks (libstdc++ 12 under clang 14).
struct source_location {
  static constexpr source_location current(const char* file = __builtin_FILE(),
                                           unsigned line = __builtin_LINE(),
                                           unsigned column = __builtin_COLUMN()) noexcept {
    return source_location{file, line, column};
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return column_; }

  const char* file_;
  unsigned line_;
  unsigned column_;
};
#endif

/// An argument that the standard text shows as "_" (a record, a function,
/// another exception...). Two such arguments compare through the exception's
/// own `equal_args`; by default they are equal.
struct other_arg {
  friend bool operator==(const other_arg&, const other_arg&) = default;
};

/// One argument of an exception: an integer prints in decimal, a string as a
/// quoted and escaped literal, a float as the engine's float text, any other
/// value as "_".
using arg = std::variant<std::int64_t, std::string, double, other_arg>;

/// Base of every exception of the system. `name()` is the registered identity
/// ("Not_found", "Util.Timeout", "Vetra_runtime.Error", ...); two exceptions
/// are the same constructor when their dynamic types are the same.
class exception : public std::exception {
 public:
  explicit exception(std::string_view name);
  exception(std::string_view name, std::vector<arg> args);
  // Out of line, so that a file throwing or catching one does not compile
  // the argument list's copies and destruction.
  exception(const exception&);
  exception(exception&&) noexcept;
  exception& operator=(const exception&);
  exception& operator=(exception&&) noexcept;
  ~exception() override;

  /// The identity, qualified by the defining module for non-predefined ones.
  std::string_view name() const noexcept { return name_; }
  /// The arguments in constructor order.
  const std::vector<arg>& args() const noexcept { return args_; }
  /// Structural equality of the arguments of two exceptions of the same
  /// dynamic type; override when an argument is an `other_arg` standing for
  /// a value that has an equality of its own.
  virtual bool equal_args(const exception& other) const;
  /// The standard text (without registered text hooks); cached on first call.
  const char* what() const noexcept override;

 private:
  std::string_view name_;
  std::vector<arg> args_;
  mutable std::string what_;
};

/// The exception used by a failed lookup.
struct Not_found : exception {
  Not_found() : exception("Not_found") {}
};
/// An argument outside the domain of an operation, with a message.
struct Invalid_argument : exception {
  explicit Invalid_argument(std::string message);
  const std::string& message() const { return std::get<std::string>(args()[0]); }
};
/// A failed operation, with a message.
struct Failure : exception {
  explicit Failure(std::string message);
  const std::string& message() const { return std::get<std::string>(args()[0]); }
};
/// Early termination from inside an iteration, caught by the caller that set it up.
struct Exit : exception {
  Exit() : exception("Exit") {}
};
/// Integer division or remainder by zero.
struct Division_by_zero : exception {
  Division_by_zero() : exception("Division_by_zero") {}
};
/// Memory exhausted; its standard text is "Out of memory".
struct Out_of_memory : exception {
  Out_of_memory() : exception("Out_of_memory") {}
};
/// Stack exhausted; its standard text is "Stack overflow".
struct Stack_overflow : exception {
  Stack_overflow() : exception("Stack_overflow") {}
};

/// Base of the three exceptions that carry a source position and print as
/// File "f", line l, characters c-(c+width): text.
class located : public exception {
 public:
  located(std::string_view name, std::string file, std::int64_t line, std::int64_t column);
  const std::string& file() const { return std::get<std::string>(args()[0]); }
  std::int64_t line() const { return std::get<std::int64_t>(args()[1]); }
  std::int64_t column() const { return std::get<std::int64_t>(args()[2]); }
};
/// A case analysis that met a value it does not handle.
struct Match_failure : located {
  Match_failure(std::string file, std::int64_t line, std::int64_t column)
      : located("Match_failure", std::move(file), line, column) {}
};
/// A programming error detected by an assertion.
struct Assert_failure : located {
  Assert_failure(std::string file, std::int64_t line, std::int64_t column)
      : located("Assert_failure", std::move(file), line, column) {}
  /// The failure of the assertion written at `where`.
  static Assert_failure at(source_location where = source_location::current());
};
/// A recursive definition used before it was defined.
struct Undefined_recursive_module : located {
  Undefined_recursive_module(std::string file, std::int64_t line, std::int64_t column)
      : located("Undefined_recursive_module", std::move(file), line, column) {}
};

/// Throws `Assert_failure` for the call site when `condition` is false.
inline void check(bool condition, source_location where = source_location::current()) {
  if (!condition) throw Assert_failure::at(where);
}

/// An exception held as a value: the error case of a protected call, the
/// value described by `STM.exn`. Copies share the exception object.
class value {
 public:
  /// Captures the exception being handled; call only inside a catch block.
  static value current();
  /// Holds `e` (copied into a new exception object).
  template <class E>
  static value of(E e) {
    return from_ptr(std::make_exception_ptr(std::move(e)));
  }
  /// Holds the exception `p` points to.
  static value from_ptr(std::exception_ptr p);

  /// Throws the held exception again.
  [[noreturn]] void rethrow() const { std::rethrow_exception(ptr_); }
  /// The held exception when it is one of ours, or null.
  const exception* ours() const noexcept { return ours_; }
  /// The held exception as `E` when it has that type, or null.
  template <class E>
  const E* as() const noexcept {
    return dynamic_cast<const E*>(ours_);
  }
  /// Whether the held exception is of type `E` (or derived from it).
  template <class E>
  bool is() const noexcept {
    return as<E>() != nullptr;
  }
  const std::exception_ptr& ptr() const noexcept { return ptr_; }

  /// Structural equality: same constructor and structurally equal arguments.
  friend bool operator==(const value& a, const value& b);

 private:
  value(std::exception_ptr p, const exception* ours) : ptr_(std::move(p)), ours_(ours) {}
  std::exception_ptr ptr_;
  const exception* ours_;
};

/// A hook of the exception-text service: the text of an exception it
/// knows, or nothing to let the next hook or the standard rules decide.
using text_hook = std::function<std::optional<std::string>(const value&)>;

/// Registers a text hook; hooks are asked in registration order. Register
/// at start-up only: the registry is read without locks afterwards.
void register_text_hook(text_hook h);

/// The standard text of an exception: the first registered text hook that
/// accepts it, otherwise the built-in rules. Exceptions that are not ours:
/// std::bad_alloc gives "Out of memory"; another std::exception gives
/// Std_exception("<what()>"); anything else gives "Unknown_exception".
std::string to_string(const value& e);

/// The built-in rules alone, without registered text hooks.
std::string standard_text(const exception& e);

}  // namespace Exn
