/*
 * Cuts a text before its first space: "push 3" becomes "push", "pop" stays whole.
 */
#include "STM/spec.h"

#include <cstddef>
#include <string>
#include <utility>

namespace STM::detail {

std::string first_word(std::string text) {
  if (const std::size_t space = text.find(' '); space != std::string::npos) text.erase(space);
  return text;
}

}  // namespace STM::detail
