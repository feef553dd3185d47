#include "regression_source.h"

#include <cctype>
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace STM::detail {

std::string suite_name(const std::string& test_name) {
  std::string out;
  bool word_start = true;
  for (const char ch : test_name) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) == 0 || c > 127) {
      word_start = true;
      continue;
    }
    if (out.empty() && std::isdigit(c) != 0) out = "Stm";
    out += word_start ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    word_start = false;
  }
  return out.empty() ? "Stm" : out;
}

namespace {

/// `text` with every line after the first indented by `indent`.
std::string indented(const std::string& text, const std::string& indent) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

/// 32-bit FNV-1a of `text`: the same on every platform and standard
/// library, unlike `std::hash`, so that a failure prints the same name
/// wherever it is found.
std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t h = 2166136261U;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619U;
  }
  return h;
}

}  // namespace

std::string regression_test_name(const std::string& list_source) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string name = "Regression";
  const std::uint32_t h = fnv1a(list_source);
  for (int shift = 28; shift >= 0; shift -= 4) name += digits[(h >> shift) & 0xFU];
  return name;
}

std::string regression_test_source(const erased_spec& spec, const erased_list& cmds,
                                   const std::string& test_name) {
  const std::string indent = "      ";
  std::string list = "({";
  if (!cmds.empty()) {
    list += "\n";
    for (const cmd_ref& c : cmds) list += indent + indented(spec.cpp_cmd(c.get()), indent) + ",\n";
    list += "  ";
  }
  list += "});";
  // A name with a line break would end the comment early.
  return "// The shrunk failure of " + Text::quote_string(test_name) +
         "\n// (#include \"gtest_integration/agrees.h\").\nTEST(" + suite_name(test_name) + ", " +
         regression_test_name(list) + ") {\n  Gtest_integration::expect_agrees<" +
         spec.spec_name() + ">" + list + "\n}\n";
}

}  // namespace STM::detail
