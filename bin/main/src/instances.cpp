// The one place where the engine and the bridge are instantiated for the
// Path specification (see the extern declarations in main/spec.h): their
// check, shrink and sequence code is compiled here once instead of in every
// file that names a member.
#include "STM/internal_sequential.h"
#include "main/spec.h"

template struct STM::Internal::Make<Main::Spec>;
template struct Vetra_runtime_qcheck_stm::Make<Main::Spec>;
