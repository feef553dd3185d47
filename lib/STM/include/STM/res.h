// A command's result packed with its witness and printer, so that the
// engine can show any result and a postcondition can recover the value.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "STM/detail/shared_owner.h"
#include "STM/rtype.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "values/result.h"

namespace STM {

namespace detail {
/// Whether copies of a `T` stay interchangeable with the original however
/// they are read through a const reference, so that a `res` may hold its
/// own copy instead of sharing one value: trivially copyable types,
/// strings, exceptions (a copy refers to the same exception object) and
/// results of these. A type whose const calls may change what it gives
/// (a `seq_reader`, say) is not, and stays shared.
template <class T>
inline constexpr bool copies_stay_equal = std::is_trivially_copyable_v<T>;
template <>
inline constexpr bool copies_stay_equal<std::string> = true;
template <>
inline constexpr bool copies_stay_equal<Exn::value> = true;
template <class T, class E>
inline constexpr bool copies_stay_equal<Values::result<T, E>> =
    copies_stay_equal<T>&& copies_stay_equal<E>;
}  // namespace detail

/// A value with the `rtype_show` that describes it. Copies share the value,
/// which nothing mutates, or hold equal copies of a small one. Construction
/// builds no text, and needs no allocation when the printer is a ready-made
/// value (or is otherwise kept alive elsewhere, see below) and the value is
/// small and `detail::copies_stay_equal` (unit, bool, char, integers,
/// floats, short strings, exceptions, the result of a call that may raise).
class res {
 public:
  /// Packs `v` with `s`. The printer is shared with `s` (a reference count
  /// when `s` was made at run time; nothing for the ready-made values): keep
  /// an `rtype_show` built by a combinator in a long-lived variable rather
  /// than building it for every result.
  template <class T>
  res(const rtype_show<T>& s, std::type_identity_t<T> v);
  res(const res& o);
  res(res&& o) noexcept;
  res& operator=(const res& o);
  res& operator=(res&& o) noexcept;
  ~res() { destroy_value(); }

  /// The witness.
  const rtype& type() const noexcept { return show_->type(); }

  /// The value when it was packed as a `T`, otherwise null.
  template <class T>
  const T* as() const noexcept;
  /// The value when the witness equals `witness`, otherwise null. When the
  /// witness matches but the value was packed as another C++ type,
  /// `Exn::Invalid_argument`: the witness and the value type disagree.
  template <class T>
  const T* get(const rtype& witness) const;
  /// `get` with the witness of `s`.
  template <class T>
  const T* get(const rtype_show<T>& s) const {
    return get<T>(s.type());
  }

  /// The text of the value by its printer (see `show_res`).
  friend std::string show_res(const res& r) { return r.show_->show_erased(r.value()); }

  /// Same witness and equal values by the value type's `==`; results of
  /// different witnesses are unequal. Equal witnesses over values packed as
  /// different C++ types, or over a type without `==`, give
  /// `Exn::Invalid_argument`: the comparison has no answer. (`value` below
  /// refuses such a type at compile time, so a postcondition written as
  /// `r == STM::value(...)` never reaches the second case.)
  friend bool operator==(const res& a, const res& b);

 private:
  // Room for a result of a call that may raise, or a short string, kept in
  // place: no allocation per result for the common cases.
  static constexpr std::size_t inline_size = 32;
  template <class T>
  static constexpr bool stored_inline =
      detail::copies_stay_equal<T>&& std::is_nothrow_move_constructible_v<T> &&
      sizeof(T) <= inline_size && alignof(T) <= alignof(std::max_align_t);
  template <class T>
  static constexpr bool constructed_inline = stored_inline<T> && !std::is_trivially_copyable_v<T>;

  // How the value in the buffer is copied, moved and destroyed: null members
  // for a value copied byte by byte (trivially copyable) or boxed. One
  // object per C++ type, whose address also tells the stored type without
  // RTTI.
  struct value_kind {
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from) noexcept;
    void (*destroy)(void* at) noexcept;
  };
  template <class T>
  static void copy_as(void* to, const void* from) {
    ::new (to) T(*static_cast<const T*>(from));
  }
  template <class T>
  static void move_as(void* to, void* from) noexcept {
    ::new (to) T(std::move(*static_cast<T*>(from)));
  }
  template <class T>
  static void destroy_as(void* at) noexcept {
    static_cast<T*>(at)->~T();
  }
  template <class T>
  static constexpr value_kind kind_of =
      constructed_inline<T> ? value_kind{&copy_as<T>, &move_as<T>, &destroy_as<T>}
                            : value_kind{nullptr, nullptr, nullptr};

  const void* value() const noexcept { return boxed_ ? boxed_.get() : buffer_; }
  // The value of `o` (whose kind this res has taken) copied or moved into
  // the buffer. Moves cannot throw and stay inline; a copy, which may, is
  // one call, so that the unwind tables of its callers stay small.
  void place_copy(const res& o);
  void place_moved(res& o) noexcept;
  void destroy_value() noexcept {
    if (kind_->destroy != nullptr) kind_->destroy(buffer_);
  }
  [[noreturn]] static void type_mismatch(const rtype& witness);

  const detail::show_node_base* show_;
  detail::shared_owner show_owner_;
  const value_kind* kind_;
  detail::shared_owner boxed_;
  alignas(std::max_align_t) unsigned char buffer_[inline_size] = {};
};

/// Applies r's printer to r's value; never looks at the witness.
std::string show_res(const res& r);

/// The result `v` described by `s`, to compare with what a command returned:
/// `r == STM::value(STM::int_, n)`. `T` must have `==`.
template <std::equality_comparable T>
res value(const rtype_show<T>& s, std::type_identity_t<T> v) {
  return res(s, std::move(v));
}

// ---------------------------------------------------------------------------

template <class T>
res::res(const rtype_show<T>& s, std::type_identity_t<T> v)
    : show_(&s.node()), show_owner_(s.owner()), kind_(&kind_of<T>) {
  if constexpr (constructed_inline<T>) {
    ::new (static_cast<void*>(buffer_)) T(std::move(v));
  } else if constexpr (stored_inline<T>) {
    std::memcpy(buffer_, &v, sizeof(T));
  } else {
    boxed_ =
        detail::shared_owner(std::shared_ptr<const void>(std::make_shared<const T>(std::move(v))));
  }
}

inline void res::place_moved(res& o) noexcept {
  if (kind_->move != nullptr) {
    kind_->move(buffer_, o.buffer_);
  } else {
    std::memcpy(buffer_, o.buffer_, inline_size);
  }
}

inline res::res(res&& o) noexcept
    : show_(o.show_),
      show_owner_(std::move(o.show_owner_)),
      kind_(o.kind_),
      boxed_(std::move(o.boxed_)) {
  place_moved(o);
}

inline res& res::operator=(res&& o) noexcept {
  if (this == &o) return *this;
  destroy_value();
  show_ = o.show_;
  show_owner_ = std::move(o.show_owner_);
  kind_ = o.kind_;
  boxed_ = std::move(o.boxed_);
  place_moved(o);
  return *this;
}

template <class T>
const T* res::as() const noexcept {
  if (kind_ != &kind_of<T>) return nullptr;
  return std::launder(static_cast<const T*>(value()));
}

template <class T>
const T* res::get(const rtype& witness) const {
  if (!(type() == witness)) return nullptr;
  const T* v = as<T>();
  if (v == nullptr) type_mismatch(witness);
  return v;
}

}  // namespace STM
