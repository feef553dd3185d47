#include "STM/detail/spec_table.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "qcheck/iter.h"

namespace STM::detail {

state_box state_box::initial(const erased_spec& spec) {
  return state_box(spec, spec.new_init_state());
}

state_box state_box::copy_of(const erased_spec& spec, const void* p) {
  return state_box(spec, spec.copy_state(p));
}

state_box::state_box(const state_box& o) : spec_(o.spec_), p_(o.spec_->copy_state(o.p_)) {}

state_box& state_box::operator=(const state_box& o) {
  state_box copy(o);
  swap(copy);
  return *this;
}

state_box::~state_box() {
  if (p_ != nullptr) spec_->delete_state(p_);
}

sut_box::sut_box(const erased_spec& spec) : spec_(spec), p_(spec.new_sut()) {}

sut_box::~sut_box() {
  spec_.delete_sut(p_);
}

QCheck::Iter::iter<cmd_ref> cmd_candidates(const erased_spec* spec, std::shared_ptr<const void> arb,
                                           cmd_ref c) {
  return [spec, arb = std::move(arb), c = std::move(c)](QCheck::Iter::consumer<cmd_ref> k) {
    return spec->shrink(arb.get(), c.get(), k);
  };
}

std::string cpp_type_name(const std::type_info& t) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : t.name();
  constexpr std::string_view anonymous = "(anonymous namespace)::";
  for (std::size_t at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
    name.erase(at, anonymous.size());
  return name;
}

}  // namespace STM::detail
