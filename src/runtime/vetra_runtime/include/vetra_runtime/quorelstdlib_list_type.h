// The list type of the specification standard library, which stands for both
// its lists and its sequences.
#pragma once

#include "plist/plist.h"

namespace Vetra_runtime::Quorelstdlib {

/// Lists and sequences of the specification language share one immutable
/// representation, so converting between them is the identity.
template <class T>
using list = Plist::plist<T>;
template <class T>
using sequence = Plist::plist<T>;

}  // namespace Vetra_runtime::Quorelstdlib
