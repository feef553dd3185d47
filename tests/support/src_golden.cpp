#include "support/golden.h"

namespace Support {

std::string path_violation_message(const std::vector<std::string>& earlier,
                                   const std::string& check) {
  std::string text =
      "Quorel specification violation in function check_path\n"
      "\n"
      "  File \"path\", line 44, characters 26-31:\n"
      "    false\n"
      "  \n"
      "when executing the following sequence of operations:\n"
      "\n"
      "  open Path\n"
      "  let protect f = try Ok (f ()) with e -> Error e\n"
      "  let sut = empty ()\n";
  for (const std::string& call : earlier) text += "  let _ = " + call + "\n  (* returned () *)\n";
  text += "  let r = " + check +
          "\n"
          "  assert (match r with\n"
          "            | Error (Not_found _) -> true\n"
          "            | _ -> false)\n"
          "  (* returned Error (Not_found) *)\n"
          "  \n";
  return text;
}

}  // namespace Support
