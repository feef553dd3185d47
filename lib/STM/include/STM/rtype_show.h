// A witness with the printer of the values it describes, the engine's
// ready-made ones for the basic types and the combinators for options,
// results, lists, arrays and sequences.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "STM/rtype.h"
#include "exn/exn.h"
#include "qcheck/detail/shared_handle.h"
#include "qcheck/print.h"
#include "values/function.h"
#include "values/result.h"
#include "values/unit.h"

namespace STM {

namespace detail {
template <class T>
class show_node;
}

/// A witness and a printer for values of `T`. Copies are cheap and share
/// the printer; an `rtype_show` made by a combinator keeps its element
/// printers alive, and the ready-made values below live for the whole run.
template <class T>
class rtype_show {
 public:
  using value_type = T;
  using string_of = QCheck::Print::string_of<T>;

  /// Pairs `type` with `show`; `show` must describe values of `type`.
  rtype_show(rtype type, string_of show);
  /// Refers to a node that lives for the whole program (the ready-made values).
  constexpr explicit rtype_show(const detail::show_node<T>& node) noexcept : node_(&node) {}

  /// The witness.
  const rtype& type() const noexcept;
  /// The text of `v` by the printer.
  std::string show(const T& v) const;

  /// The printer node and what keeps it alive (null for program-long nodes);
  /// used by `res` to refer to the printer without copying it.
  const detail::show_node<T>& node() const noexcept { return *node_; }
  const std::shared_ptr<const void>& owner() const noexcept { return owner_.shared(); }

 private:
  const detail::show_node<T>* node_;
  // Copied and released in the library, as every printer of a result is.
  QCheck::detail::shared_handle owner_;
};

/// Byte buffers: mutable, shared; shown with their contents at the time of
/// showing. A null buffer shows as the empty string.
using bytes_buffer = std::shared_ptr<std::string>;
/// A sequence read once, element by element, until it gives nothing. An
/// empty function stands for the empty sequence.
template <class T>
using seq_reader = std::function<std::optional<T>()>;

/// Ready-made values. Native integers are `std::int64_t`; the printers
/// give: () | true, false | 'a', '\n' | -3 | -3 | -3 | 1., 0.1, 1e+20 |
/// "\"" | the buffer's contents as a string | the exception's standard text.
extern const rtype_show<Values::unit> unit;
extern const rtype_show<bool> bool_;
extern const rtype_show<char> char_;
extern const rtype_show<std::int64_t> int_;
extern const rtype_show<std::int32_t> int32;
extern const rtype_show<std::int64_t> int64;
extern const rtype_show<double> float_;
extern const rtype_show<std::string> string;
extern const rtype_show<bytes_buffer> bytes;

/// Option of the element: None, or Some (x) with x by `s`.
template <class T>
rtype_show<std::optional<T>> option(const rtype_show<T>& s);

/// Exceptions held as values, shown with their standard text (Not_found).
extern const rtype_show<::Exn::value> exn;

/// Result of the two: Ok (x) with x by `ok`, or Error (e) with e by `err`.
template <class T, class E>
rtype_show<Values::result<T, E>> result(const rtype_show<T>& ok, const rtype_show<E>& err);

/// List of the element: [a; b], [] when empty. The list is a `std::vector`
/// by default; `list<Plist::plist>(s)` describes persistent lists.
template <template <class...> class L = std::vector, class T>
rtype_show<L<T>> list(const rtype_show<T>& s);

/// Array of the element: [|a; b|], [||] when empty.
template <class T>
rtype_show<std::vector<T>> array(const rtype_show<T>& s);

/// Sequence of the element: read to its end, then shown as `list` shows the
/// elements read. Showing consumes what the reader gives.
template <class T>
rtype_show<seq_reader<T>> seq(const rtype_show<T>& s);

// ---------------------------------------------------------------------------

namespace detail {

/// The printer as `res` sees it: a witness and a way to show a value given
/// by address.
class show_node_base {
 public:
  const rtype& type() const noexcept { return type_; }
  /// Shows the value at `v`, which must be of the node's value type.
  virtual std::string show_erased(const void* v) const = 0;
  /// Whether the node's value type has `==`.
  virtual bool has_equality() const noexcept = 0;
  /// `==` on the values at `a` and `b`, both of the node's value type;
  /// `Exn::Invalid_argument` when that type has no `==`.
  virtual bool equal_erased(const void* a, const void* b) const = 0;

 protected:
  constexpr explicit show_node_base(const rtype_case& c) : type_(c) {}
  explicit show_node_base(rtype t) : type_(std::move(t)) {}
  ~show_node_base() = default;
  [[noreturn]] void no_equality() const;

 private:
  rtype type_;
};

template <class T>
class show_node : public show_node_base {
 public:
  virtual std::string show(const T& v) const = 0;
  std::string show_erased(const void* v) const final { return show(*static_cast<const T*>(v)); }
  bool has_equality() const noexcept final { return std::equality_comparable<T>; }
  bool equal_erased(const void* a, const void* b) const final {
    if constexpr (std::equality_comparable<T>) {
      return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    } else {
      no_equality();
    }
  }

 protected:
  using show_node_base::show_node_base;
  ~show_node() = default;
};

/// A ready-made printer: a plain function, constant-initialised.
template <class T>
class function_node final : public show_node<T> {
 public:
  constexpr function_node(const rtype_case& c, std::string (*f)(const T&)) noexcept
      : show_node<T>(c), f_(f) {}
  std::string show(const T& v) const override { return f_(v); }

 private:
  std::string (*f_)(const T&);
};

/// A printer made at run time by a combinator or a caller.
template <class T>
class closure_node final : public show_node<T> {
 public:
  closure_node(rtype t, std::function<std::string(const T&)> f)
      : show_node<T>(std::move(t)), f_(std::move(f)) {}
  std::string show(const T& v) const override { return f_(v); }

 private:
  std::function<std::string(const T&)> f_;
};

/// The text function of `s`, for the library's container texts.
template <class T>
QCheck::Print::string_of<T> element_string_of(const rtype_show<T>& s) {
  return [s](const T& x) { return s.show(x); };
}

/// Ok (x) or Error (e).
template <class T, class E>
std::string show_result(const rtype_show<T>& ok, const rtype_show<E>& err,
                        const Values::result<T, E>& r) {
  if (r.is_ok()) return "Ok (" + ok.show(r.value()) + ")";
  return "Error (" + err.show(r.error()) + ")";
}

}  // namespace detail

template <class T>
rtype_show<T>::rtype_show(rtype type, string_of show) {
  auto node = std::make_shared<const detail::closure_node<T>>(std::move(type), std::move(show));
  node_ = node.get();
  owner_ = QCheck::detail::shared_handle(std::move(node));
}

template <class T>
const rtype& rtype_show<T>::type() const noexcept {
  return node_->type();
}

template <class T>
std::string rtype_show<T>::show(const T& v) const {
  return node_->show(v);
}

template <class T>
rtype_show<std::optional<T>> option(const rtype_show<T>& s) {
  return rtype_show<std::optional<T>>(rtype(Option, {s.type()}),
                                      QCheck::Print::option(detail::element_string_of(s)));
}

// The options of the usual results are compiled once, in the library.
extern template class rtype_show<std::optional<std::int64_t>>;
extern template class rtype_show<std::optional<std::string>>;
extern template rtype_show<std::optional<std::int64_t>> option(const rtype_show<std::int64_t>&);
extern template rtype_show<std::optional<std::string>> option(const rtype_show<std::string>&);

template <class T, class E>
rtype_show<Values::result<T, E>> result(const rtype_show<T>& ok, const rtype_show<E>& err) {
  return rtype_show<Values::result<T, E>>(
      rtype(Result, {ok.type(), err.type()}),
      [ok, err](const Values::result<T, E>& r) { return detail::show_result(ok, err, r); });
}

// The results of calls that may raise, for the usual values, are compiled
// once, in the library.
extern template class rtype_show<Values::result<Values::unit, ::Exn::value>>;
extern template class rtype_show<Values::result<bool, ::Exn::value>>;
extern template class rtype_show<Values::result<std::int64_t, ::Exn::value>>;
extern template class rtype_show<Values::result<std::string, ::Exn::value>>;
extern template rtype_show<Values::result<Values::unit, ::Exn::value>> result(
    const rtype_show<Values::unit>&, const rtype_show<::Exn::value>&);
extern template rtype_show<Values::result<bool, ::Exn::value>> result(
    const rtype_show<bool>&, const rtype_show<::Exn::value>&);
extern template rtype_show<Values::result<std::int64_t, ::Exn::value>> result(
    const rtype_show<std::int64_t>&, const rtype_show<::Exn::value>&);
extern template rtype_show<Values::result<std::string, ::Exn::value>> result(
    const rtype_show<std::string>&, const rtype_show<::Exn::value>&);

template <template <class...> class L, class T>
rtype_show<L<T>> list(const rtype_show<T>& s) {
  QCheck::Print::string_of<std::vector<T>> p = QCheck::Print::list(detail::element_string_of(s));
  if constexpr (std::is_same_v<L<T>, std::vector<T>>) {
    return rtype_show<L<T>>(rtype(List, {s.type()}), std::move(p));
  } else {
    return rtype_show<L<T>>(rtype(List, {s.type()}), [p](const L<T>& items) {
      return p(std::vector<T>(items.begin(), items.end()));
    });
  }
}

template <class T>
rtype_show<std::vector<T>> array(const rtype_show<T>& s) {
  return rtype_show<std::vector<T>>(rtype(Array, {s.type()}),
                                    QCheck::Print::array(detail::element_string_of(s)));
}

template <class T>
rtype_show<seq_reader<T>> seq(const rtype_show<T>& s) {
  QCheck::Print::string_of<std::vector<T>> p = QCheck::Print::list(detail::element_string_of(s));
  return rtype_show<seq_reader<T>>(rtype(Seq, {s.type()}), [p](const seq_reader<T>& next) {
    std::vector<T> items;
    if (next) {
      while (std::optional<T> x = next()) items.push_back(std::move(*x));
    }
    return p(items);
  });
}

}  // namespace STM
