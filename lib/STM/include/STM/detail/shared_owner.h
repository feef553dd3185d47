// What a command's result shares ownership of: its printer, built at run
// time, or its value, when boxed. Most results own neither (a ready-made
// printer, a small value kept in place), so the empty case is decided
// inline, and the copies and releases of a held pointer, with their atomic
// counts, are compiled once in the library.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace STM::detail {

/// The ownership of a `std::shared_ptr<const void>`, or none.
class shared_owner {
 public:
  shared_owner() noexcept {}
  /// Shares what `p` owns (nothing for an empty `p`).
  explicit shared_owner(const std::shared_ptr<const void>& p) noexcept {
    if (p.use_count() != 0) share(p);
  }
  /// Takes over what `p` owns.
  explicit shared_owner(std::shared_ptr<const void>&& p) noexcept {
    if (p.use_count() != 0) take(std::move(p));
  }
  shared_owner(const shared_owner& o) noexcept {
    if (o.held_) share(o.p_);
  }
  shared_owner(shared_owner&& o) noexcept {
    if (o.held_) steal(o);
  }
  shared_owner& operator=(const shared_owner& o) noexcept {
    if (this != &o) {
      reset();
      if (o.held_) share(o.p_);
    }
    return *this;
  }
  shared_owner& operator=(shared_owner&& o) noexcept {
    if (this != &o) {
      reset();
      if (o.held_) steal(o);
    }
    return *this;
  }
  ~shared_owner() { reset(); }

  /// The owned pointer, or null.
  const void* get() const noexcept { return held_ ? p_.get() : nullptr; }
  explicit operator bool() const noexcept { return held_; }

 private:
  // Called on an empty owner (shared_owner.cpp).
  void share(const std::shared_ptr<const void>& p) noexcept;
  void take(std::shared_ptr<const void>&& p) noexcept;
  void release() noexcept;
  // A move changes no count: inline, it is a few stores.
  void steal(shared_owner& o) noexcept {
    ::new (static_cast<void*>(&p_)) std::shared_ptr<const void>(std::move(o.p_));
    held_ = true;
    o.p_.~shared_ptr();
    o.held_ = false;
  }
  void reset() noexcept {
    if (held_) release();
  }

  bool held_ = false;
  union {
    std::shared_ptr<const void> p_;  // alive while `held_`
  };
};

}  // namespace STM::detail
