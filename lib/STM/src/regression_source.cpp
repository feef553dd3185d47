#include "regression_source.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "text/text.h"

namespace STM::detail {

std::string cpp_type_name(const std::type_info& t) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : t.name();
  constexpr std::string_view anonymous = "(anonymous namespace)::";
  for (std::size_t at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
    name.erase(at, anonymous.size());
  return name;
}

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

}  // namespace

std::string regression_test_source(const erased_spec& spec, const erased_list& cmds,
                                   const std::string& test_name) {
  // A name with a line break would end the comment early.
  std::string quoted = Text::quote_string(test_name);
  std::string out = "// The shrunk failure of " + quoted +
                    "\n// (#include \"gtest_integration/agrees.h\").\nTEST(" +
                    suite_name(test_name) + ", Regression) {\n  Gtest_integration::expect_agrees<" +
                    spec.spec_name() + ">({";
  if (cmds.empty()) return out + "});\n}\n";
  out += "\n";
  const std::string indent = "      ";
  for (const cmd_ref& c : cmds) out += indent + indented(spec.cpp_cmd(c.get()), indent) + ",\n";
  return out + "  });\n}\n";
}

}  // namespace STM::detail
