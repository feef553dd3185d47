// Internals of the vertical layout ("util/vertical.h"). Not for users.
#pragma once

#include <string>
#include <vector>

namespace Util {
// Declaring the type is enough here because the functions below take it by reference; code that
// creates a layout needs its full definition.
struct triple_layout;
}  // namespace Util

namespace Util::detail {

std::string vertical_of_texts(const std::vector<std::string>& texts, int line_indent);
std::string triple_of_texts(const std::vector<std::string>& prefix,
                            const std::vector<std::string>& left,
                            const std::vector<std::string>& right, const triple_layout& layout);
std::string columns_of_texts(const std::vector<std::string>& prefix,
                             const std::vector<std::vector<std::string>>& columns,
                             const triple_layout& layout);

// Calls show once per item, in range order, giving the string vectors that the non-template
// functions above take. An empty range gives an empty vector.
template <class Show, class Range>
std::vector<std::string> texts_of(Show& show, const Range& items) {
  std::vector<std::string> texts;
  for (const auto& x : items) texts.push_back(show(x));
  return texts;
}

}  // namespace Util::detail
