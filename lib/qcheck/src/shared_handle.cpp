#include "qcheck/detail/shared_handle.h"

namespace QCheck::detail {

shared_handle::shared_handle(const shared_handle& o) noexcept : p_(o.p_) {}
shared_handle& shared_handle::operator=(const shared_handle& o) noexcept {
  p_ = o.p_;
  return *this;
}
shared_handle& shared_handle::operator=(shared_handle&& o) noexcept {
  p_ = std::move(o.p_);
  return *this;
}
void shared_handle::release() noexcept {
  p_.~shared_ptr();
}

}  // namespace QCheck::detail
