// The choice of a ready-made test's settings among its options, the
// environment and the specification's declarations.
#include "STM/test_settings.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "exn/exn.h"

namespace STM::detail {

// A mode chosen by the test wins over STM_SHRINK, which wins over the specification's declaration.
// `unspecified` counts as no choice at either end, so with nothing set the result is thorough.
shrinking resolved_shrink_mode(std::optional<shrinking> chosen, shrinking declared) {
  if (chosen && *chosen != shrinking::unspecified) return *chosen;
  if (const char* v = std::getenv("STM_SHRINK"); v != nullptr && *v != '\0') {
    const std::string value = v;
    if (value == "standard") return shrinking::standard;
    if (value == "thorough") return shrinking::thorough;
    throw Exn::Invalid_argument("STM_SHRINK must be standard or thorough but value is " + value);
  }
  return declared == shrinking::unspecified ? shrinking::thorough : declared;
}

// Same precedence as the shrink mode, but zero depends on its source: a chosen or environment 0 is
// kept as a real bound, while a declared 0 or less means `default_max_cmds`.
std::int64_t resolved_max_cmds(std::optional<std::int64_t> chosen, std::int64_t declared) {
  if (chosen) {
    if (*chosen < 0) throw Exn::Invalid_argument("max_cmds must be >= 0");
    return *chosen;
  }
  if (const char* v = std::getenv("STM_MAX_CMDS"); v != nullptr && *v != '\0') {
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a stale value
    // would reject a good number.
    errno = 0;
    const long long n = std::strtoll(v, &end, 10);
    // Trailing text is refused too: "12x" parses as 12 but leaves `end` at the x.
    if (errno != 0 || *end != '\0' || n < 0) {
      throw Exn::Invalid_argument(
          std::string("STM_MAX_CMDS must be an integer >= 0 but value is ") + v);
    }
    return n;
  }
  return declared > 0 ? declared : default_max_cmds;
}

bool resolved_swarm(std::optional<bool> chosen) {
  if (chosen) return *chosen;
  const char* v = std::getenv("STM_SWARM");
  if (v == nullptr || *v == '\0' || std::string(v) == "0") return false;
  if (std::string(v) == "1") return true;
  throw Exn::Invalid_argument(std::string("STM_SWARM must be 0 or 1 but value is ") + v);
}

}  // namespace STM::detail
