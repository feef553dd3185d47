/*
 * Defines the copy operations, move assignment and destructor of shared_handle out of line, each
 * with its default memberwise behaviour.
 */
#include "qcheck/detail/shared_handle.h"

namespace QCheck::detail {

shared_handle::shared_handle(const shared_handle& o) noexcept = default;
shared_handle& shared_handle::operator=(const shared_handle& o) noexcept = default;
shared_handle& shared_handle::operator=(shared_handle&& o) noexcept = default;
shared_handle::~shared_handle() = default;

}  // namespace QCheck::detail
