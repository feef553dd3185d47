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

#include "STM/rtype.h"
#include "STM/rtype_show.h"

namespace STM {

/// A value with the `rtype_show` that describes it. Copies share the value,
/// which nothing mutates. Construction builds no text, and needs no
/// allocation when the printer is a ready-made value (or is otherwise kept
/// alive elsewhere, see below) and the value is small and trivially
/// copyable (unit, bool, char, integers, floats).
class res {
 public:
  /// Packs `v` with `s`. The printer is shared with `s` (a reference count
  /// when `s` was made at run time; nothing for the ready-made values): keep
  /// an `rtype_show` built by a combinator in a long-lived variable rather
  /// than building it for every result.
  template <class T>
  res(const rtype_show<T>& s, std::type_identity_t<T> v);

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
  static constexpr std::size_t inline_size = 16;
  template <class T>
  static constexpr bool stored_inline = std::is_trivially_copyable_v<T> && sizeof(T) <= inline_size
                                        && alignof(T) <= alignof(std::max_align_t);
  // One address per C++ type, to tell the stored type without RTTI.
  template <class T>
  static constexpr char type_tag = 0;

  const void* value() const noexcept { return boxed_ != nullptr ? boxed_.get() : buffer_; }
  [[noreturn]] static void type_mismatch(const rtype& witness);

  const detail::show_node_base* show_;
  std::shared_ptr<const void> show_owner_;
  const void* tag_;
  std::shared_ptr<const void> boxed_;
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
    : show_(&s.node()), show_owner_(s.owner()), tag_(&type_tag<T>) {
  if constexpr (stored_inline<T>) {
    std::memcpy(buffer_, &v, sizeof(T));
  } else {
    boxed_ = std::make_shared<const T>(std::move(v));
  }
}

template <class T>
const T* res::as() const noexcept {
  if (tag_ != &type_tag<T>) return nullptr;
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
