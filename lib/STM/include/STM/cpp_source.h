// Helpers for a specification's optional `cpp_cmd` (see `Writes_cpp`), which
// writes each command as C++ source for the regression test a failure
// prints:
//
//   static std::string cpp_cmd(const cmd& c) {
//     if (const put* p = std::get_if<put>(&c))
//       return "Kv_spec::put{" + STM::cpp_string(p->key) + ", " + std::to_string(p->value) + "}";
//     return "Kv_spec::size{}";
//   }
#pragma once

#include <string>
#include <string_view>

namespace STM {

/// An expression that converts to a `std::string` equal to `s` byte for
/// byte: a string literal, `"a\"b\n"`, with `"` and `\` escaped, the usual
/// escapes for tab, line feed and carriage return, and every other byte
/// outside printable ASCII as a three-digit octal escape (which, unlike a
/// hexadecimal one, never takes the digit after it along); a `?` after a `?`
/// is escaped, so that no trigraph is read. A string that
/// holds a NUL byte is written `std::string("a\000b", 3)`, since a literal
/// would end at the NUL when converted.
std::string cpp_string(std::string_view s);

}  // namespace STM
