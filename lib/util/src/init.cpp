#include "util/init.h"

#include "util/pp.h"

namespace Util {

void initialise() {
  Pp::detail::truncation_limit();
}

}  // namespace Util
