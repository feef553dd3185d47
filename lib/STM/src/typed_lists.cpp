// The typed lists' aliasing of commands, compiled once.
#include "STM/detail/typed_lists.h"

#include <cstddef>

namespace STM::detail {

erased_list alias_list(cmd_span cmds) {
  erased_list out;
  out.reserve(cmds.size);
  for (std::size_t i = 0; i < cmds.size; ++i) out.emplace_back(cmd_ref(), cmds[i]);
  return out;
}

}  // namespace STM::detail
