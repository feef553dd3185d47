// The one place where the engine and the bridge are instantiated for the
// Path specification (see the extern declarations in main/spec.h): their
// check, shrink and sequence code is compiled here once instead of in every
// file that names a member.
#include "STM/internal_sequential.h"
#include "main/spec.h"

// Of the engine and of the bridge, the members main's files and its tests
// call: instantiating a whole instance would compile every shrinker, walk
// and printer of it for nothing. A file that calls another member adds it
// here (the link names it; a member defined in the class is inlined by an
// optimised build, so only an unoptimised one may miss it).
template bool STM::Internal::Make<Main::Spec>::cmds_ok(const state&, const cmd_list&);
template QCheck::arbitrary<STM::Internal::Make<Main::Spec>::cmd_list>
STM::Internal::Make<Main::Spec>::arb_cmds(const state&);
template QCheck::Gen::gen<STM::Internal::Make<Main::Spec>::cmd_list>
STM::Internal::Make<Main::Spec>::gen_cmds(arb_fn, const state&, std::int64_t);
template STM::Internal::Make<Main::Spec>::arb_fn STM::Internal::Make<Main::Spec>::spec_arb();

template QCheck::Test::t Vetra_runtime_qcheck_stm::Make<Main::Spec>::agree_test(std::int64_t,
                                                                                std::string,
                                                                                check_init_fn,
                                                                                check_post_fn);
template bool Vetra_runtime_qcheck_stm::Make<Main::Spec>::agree_prop(const check_init_fn&,
                                                                     const check_post_fn&,
                                                                     const cmd_list&);
template std::optional<
    std::pair<Vetra_runtime_qcheck_stm::Make<Main::Spec>::trace, Vetra_runtime_qcheck_stm::report>>
Vetra_runtime_qcheck_stm::Make<Main::Spec>::check_disagree(const check_post_fn&, const state&, sut&,
                                                           const cmd_list&);
template void Vetra_runtime_qcheck_stm::Make<Main::Spec>::message(const trace&, const report&);
