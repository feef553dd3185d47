/*
 * Copies and compares type-erased values: the kind's copy function, or a plain byte copy when it
 * has none, fills the new buffer, and equality checks witness, kind, then value.
 */
#include "STM/res.h"

#include <cstring>
#include <utility>

#include "exn/exn.h"

namespace STM {

void res::place_copy(const res& o) {
  if (kind_->copy != nullptr) {
    kind_->copy(buffer_, o.buffer_);
  } else {
    std::memcpy(buffer_, o.buffer_, inline_size);
  }
}

res::res(const res& o)
    : show_(o.show_), show_owner_(o.show_owner_), kind_(o.kind_), boxed_(o.boxed_) {
  place_copy(o);
}

res& res::operator=(const res& o) {
  // The copy is built before the target is touched, so one that throws leaves the target
  // unchanged.
  if (this != &o) *this = res(o);
  return *this;
}

void res::type_mismatch(const rtype& witness) {
  throw ::Exn::Invalid_argument("STM.res: the value of witness " + describe(witness) +
                                " was packed with another type");
}

bool operator==(const res& a, const res& b) {
  if (!(a.type() == b.type())) return false;
  // With equal witnesses but different kinds the printer could read a value as the wrong type, so
  // this throws first.
  if (a.kind_ != b.kind_) res::type_mismatch(a.type());
  return a.show_->equal_erased(a.value(), b.value());
}

}  // namespace STM
