/*
 * Forces the one-time read of the truncation limit that later renderings reuse.
 */
#include "util/init.h"

#include "util/detail/pp_show.h"

namespace Util {

void initialise() {
  detail::truncation_limit();
}

}  // namespace Util
