// A shared pointer to an erased value whose copies and destruction are
// compiled once, in the library: generators, iterators and the erased
// shrinkers hold one, so that each type that holds one inlines no atomic
// count and no release of the pointer's control block.
#pragma once

#include <memory>
#include <utility>

namespace QCheck::detail {

/// Shares ownership of what `p` owns, as `std::shared_ptr<const void>`.
class shared_handle {
 public:
  constexpr shared_handle() noexcept : p_() {}
  explicit shared_handle(std::shared_ptr<const void> p) noexcept : p_(std::move(p)) {}
  shared_handle(const shared_handle& o) noexcept;
  shared_handle(shared_handle&& o) noexcept : p_(std::move(o.p_)) {}
  shared_handle& operator=(const shared_handle& o) noexcept;
  shared_handle& operator=(shared_handle&& o) noexcept;
  /// Many handles own nothing (empty or moved from): those return without a
  /// call, the others release their control block in the library.
  ~shared_handle() {
    if (p_.use_count() != 0) release();
  }

  const void* get() const noexcept { return p_.get(); }
  const std::shared_ptr<const void>& shared() const noexcept { return p_; }

 private:
  void release() noexcept;
  // In a union, so that the pointer's destructor (the release) is compiled
  // only where `release` is, not in each destructor of a holder.
  union {
    std::shared_ptr<const void> p_;
  };
};

}  // namespace QCheck::detail
