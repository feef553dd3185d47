// Texts that tests at several levels expect whole.
#pragma once

#include <string>
#include <vector>

namespace Support {

/// The violation message of the Path program for a trace whose earlier calls
/// (`earlier`, their texts) returned () and whose last call `check` raised
/// Not_found, reported against the clause "false" of line 44.
std::string path_violation_message(const std::vector<std::string>& earlier,
                                   const std::string& check);

}  // namespace Support
