// The parts of command arbitraries that do not depend on the command type.
#include "STM/commands.h"

namespace STM::detail::command_parts {

std::shared_ptr<const void> share(const void* p, void (*destroy)(const void*) noexcept) {
  return std::shared_ptr<const void>(p, destroy);
}

frequency::frequency(const void* alts, std::size_t n,
                     std::int64_t (*weight)(const void*, std::size_t))
    : total_(0) {
  weights_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t w = weight(alts, i);
    if (w < 0) throw Exn::Invalid_argument("Gen.frequency");
    weights_.push_back(w);
    total_ += static_cast<std::uint64_t>(w);
  }
  if (total_ == 0) throw Exn::Invalid_argument("Gen.frequency");
}

frequency::~frequency() = default;

case_context::~case_context() {
  for (const slot& s : slots) {
    if (s.destroy != nullptr) s.destroy(s.arb);
  }
}

case_context* case_context::make(std::shared_ptr<const void>& owner) {
  auto ctx = std::make_shared<case_context>();
  case_context* raw = ctx.get();
  owner = std::move(ctx);
  return raw;
}

}  // namespace STM::detail::command_parts
