#include "STM/res.h"

#include "exn/exn.h"

namespace STM {

void res::type_mismatch(const rtype& witness) {
  throw ::Exn::Invalid_argument("STM.res: the value of witness " + describe(witness) +
                                " was packed with another type");
}

bool operator==(const res& a, const res& b) {
  if (!(a.type() == b.type())) return false;
  if (a.kind_ != b.kind_) res::type_mismatch(a.type());
  return a.show_->equal_erased(a.value(), b.value());
}

}  // namespace STM
