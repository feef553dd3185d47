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
  shared_handle() noexcept = default;
  explicit shared_handle(std::shared_ptr<const void> p) noexcept : p_(std::move(p)) {}
  shared_handle(const shared_handle& o) noexcept;
  shared_handle(shared_handle&& o) noexcept : p_(std::move(o.p_)) {}
  shared_handle& operator=(const shared_handle& o) noexcept;
  shared_handle& operator=(shared_handle&& o) noexcept;
  ~shared_handle();

  const void* get() const noexcept { return p_.get(); }
  const std::shared_ptr<const void>& shared() const noexcept { return p_; }

 private:
  std::shared_ptr<const void> p_;
};

}  // namespace QCheck::detail
