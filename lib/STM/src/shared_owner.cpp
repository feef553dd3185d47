/*
 * Starts and ends a shared_ptr's lifetime by hand; share and take destroy nothing first, so a held
 * pointer must be released before either.
 */
#include "STM/detail/shared_owner.h"

namespace STM::detail {

void shared_owner::share(const std::shared_ptr<const void>& p) noexcept {
  ::new (static_cast<void*>(&p_)) std::shared_ptr<const void>(p);
  held_ = true;
}

void shared_owner::take(std::shared_ptr<const void>&& p) noexcept {
  ::new (static_cast<void*>(&p_)) std::shared_ptr<const void>(std::move(p));
  held_ = true;
}

void shared_owner::release() noexcept {
  p_.~shared_ptr();
  held_ = false;
}

}  // namespace STM::detail
