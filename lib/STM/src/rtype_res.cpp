/*
 * Supplies the error thrown when a packed value does not have the type its witness promises.
 */
#include "STM/res.h"

#include "exn/exn.h"

namespace STM {

void res::type_mismatch(const rtype& witness) {
  throw ::Exn::Invalid_argument("STM.res: the value of witness " + describe(witness) +
                                " was packed with another type");
}

}  // namespace STM
