// The parts of command arbitraries that do not depend on the command type.
#include "STM/commands.h"

namespace STM::detail::command_parts {

std::shared_ptr<const void> share(const void* p, void (*destroy)(const void*) noexcept) {
  return std::shared_ptr<const void>(p, destroy);
}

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
