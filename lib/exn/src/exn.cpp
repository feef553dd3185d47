/*
 * Builds the exceptions, compares held ones and renders them as text. A `value` pairs the owning
 * pointer with a typed view of the object, found by rethrowing it and catching it as `exception`.
 * `to_string` asks the hooks first, then uses `standard_text` for that view, or sorts foreign
 * exceptions by rethrowing them.
 */
#include "exn/exn.h"

#include <new>
#include <typeinfo>

#include "text/text.h"

namespace Exn {
namespace {

// Built on first use, so a hook can be registered during static initialization whatever the order
// of the source files.
std::vector<text_hook>& text_hooks() {
  static std::vector<text_hook> registry;
  return registry;
}

std::string arg_text(const arg& a) {
  struct visitor {
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const { return Text::quote_string(s); }
    std::string operator()(double x) const { return Text::float_text(x); }
    std::string operator()(const other_arg&) const { return "_"; }
  };
  return std::visit(visitor{}, a);
}

// The file name is written between quotes byte for byte, not as an escaped
// literal: it is a name for the reader to look up, and escaping its
// backslashes or non-ASCII bytes would name another file.
std::string located_text(const located& e, int width, std::string_view what) {
  return "File \"" + e.file() + "\", line " + std::to_string(e.line()) + ", characters " +
         std::to_string(e.column()) + "-" + std::to_string(e.column() + width) + ": " +
         std::string(what);
}

}  // namespace

exception::exception(std::string_view name) : name_(name) {}
exception::exception(std::string_view name, std::vector<arg> args)
    : name_(name), args_(std::move(args)) {}
exception::exception(const exception&) = default;
exception::exception(exception&&) noexcept = default;
exception& exception::operator=(const exception&) = default;
exception& exception::operator=(exception&&) noexcept = default;
exception::~exception() = default;

bool exception::equal_args(const exception& other) const {
  // Both the kind and the value of each argument must match, so integer 1 differs from float 1.0,
  // and a NaN differs even from itself.
  return args_ == other.args_;
}

const char* exception::what() const noexcept {
  // An empty cache means no text yet. If building it throws, this noexcept function falls back to
  // a literal and a later call tries again.
  if (what_.empty()) {
    try {
      what_ = standard_text(*this);
    } catch (...) {
      return "exception";
    }
  }
  return what_.c_str();
}

// Out of line, so that a file throwing one of these does not compile the
// construction of the argument list.
Invalid_argument::Invalid_argument(std::string message)
    : exception("Invalid_argument", {std::move(message)}) {}

Failure::Failure(std::string message) : exception("Failure", {std::move(message)}) {}

// The order file, line, column is what the accessors rely on when they index `args()`.
located::located(std::string_view name, std::string file, std::int64_t line, std::int64_t column)
    : exception(name, {std::move(file), line, column}) {}

Assert_failure Assert_failure::at(source_location where) {
  return Assert_failure(where.file_name(), static_cast<std::int64_t>(where.line()),
                        static_cast<std::int64_t>(where.column()));
}

value value::current() {
  std::exception_ptr p = std::current_exception();
  try {
    // A bare throw with no exception being handled ends the program, hence the need for an
    // enclosing catch block.
    throw;
  } catch (const exception& e) {
    // Caught by reference: the address of a by-value copy would dangle once the handler ends.
    return value(std::move(p), &e);
  } catch (...) {
    return value(std::move(p), nullptr);
  }
}

value value::from_ptr(std::exception_ptr p) {
  try {
    // `p` must not be null, as std::rethrow_exception requires.
    std::rethrow_exception(p);
  } catch (...) {
    return current();
  }
}

bool operator==(const value& a, const value& b) {
  if (a.ptr_ == b.ptr_) return true;
  // Foreign exceptions are equal only when they share one exception object, which the pointer test
  // above has settled.
  if (a.ours_ == nullptr || b.ours_ == nullptr) return false;
  // The type test comes first, so `equal_args` overrides can count on an argument of their own
  // dynamic type.
  return typeid(*a.ours_) == typeid(*b.ours_) && a.ours_->equal_args(*b.ours_);
}

void register_text_hook(text_hook h) {
  text_hooks().push_back(std::move(h));
}

std::string standard_text(const exception& e) {
  // These fixed texts must precede the general rule, which would print the name with its
  // underscores.
  if (dynamic_cast<const Out_of_memory*>(&e)) return "Out of memory";
  if (dynamic_cast<const Stack_overflow*>(&e)) return "Stack overflow";
  if (auto* m = dynamic_cast<const Match_failure*>(&e))
    return located_text(*m, 5, "Pattern matching failed");
  if (auto* a = dynamic_cast<const Assert_failure*>(&e))
    return located_text(*a, 6, "Assertion failed");
  if (auto* u = dynamic_cast<const Undefined_recursive_module*>(&e))
    return located_text(*u, 6, "Undefined recursive module");
  std::string text(e.name());
  // Without arguments the name stands alone, as in Not_found; a Failure with message x gives
  // Failure("x").
  if (!e.args().empty()) {
    text += '(';
    bool first = true;
    for (const arg& a : e.args()) {
      if (!first) text += ", ";
      first = false;
      text += arg_text(a);
    }
    text += ')';
  }
  return text;
}

std::string to_string(const value& v) {
  for (const text_hook& hook : text_hooks()) {
    // The optional is tested, not the string, so a hook may answer with an empty text and still
    // end the search.
    if (std::optional<std::string> text = hook(v)) return *std::move(text);
  }
  if (v.ours() != nullptr) return standard_text(*v.ours());
  try {
    // Rethrowing lets the catch clauses sort by type; std::bad_alloc comes before its base
    // std::exception, which would otherwise take it.
    v.rethrow();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& e) {
    return "Std_exception(" + Text::quote_string(e.what()) + ")";
  } catch (...) {
  }
  return "Unknown_exception";
}

}  // namespace Exn
