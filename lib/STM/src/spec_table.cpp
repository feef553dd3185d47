/*
 * Builds, copies and destroys commands and model states whose types are known only through the
 * sizes, alignments and functions of a specification's table. Commands are built in place inside
 * shared blocks and handed round as cmd_ref; states live in raw memory that state_box owns. Both
 * kinds of box keep a pointer or reference to the table, so it must outlive them.
 */
#include "STM/detail/spec_table.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "plist/block_cache.h"
#include "qcheck/iter.h"
#include "qcheck/random.h"
#include "raw_memory.h"

namespace STM::detail {

// Writes into only when the precondition holds. If the next state throws, a copy of from is
// swapped in, so the step counts as valid and keeps the state; the swap needs into to hold a live
// state even after the throw.
bool erased_spec::precond_step(const void* cmd, const void* from, void* into) const {
  if (!precond(cmd, from)) return false;
  try {
    next_into(cmd, from, into);
  } catch (...) {
    state_box copy = state_box::copy_of(*this, from);
    swap_states(into, copy.get());
  }
  return true;
}

namespace {

/// A command in a block of the thread's cache, with the destruction its
/// table gives (none for a trivially destructible command).
template <std::size_t N>
struct cmd_cell {
  cmd_cell() noexcept {}  // NOLINT: the command is built later, in place
  cmd_cell(const cmd_cell&) = delete;
  cmd_cell& operator=(const cmd_cell&) = delete;
  ~cmd_cell() {
    if (destroy != nullptr) destroy(bytes);
  }
  void (*destroy)(void* where) noexcept = nullptr;
  alignas(std::max_align_t) unsigned char bytes[N];
};

template <std::size_t N, class Build>
cmd_ref boxed_in(const erased_spec& spec, const Build& build) {
  auto cell = std::allocate_shared<cmd_cell<N>>(Plist::cached_allocator<cmd_cell<N>>());
  build(cell->bytes);
  // Set only once build has returned: if it throws, destroy is still null and the cell frees its
  // block without destroying a command that was never made.
  cell->destroy = spec.destroy_cmd;
  const void* at = cell->bytes;
  // The reference points at the command but shares ownership of the whole cell.
  return cmd_ref(std::move(cell), at);
}

/// The command `build` makes at the address it is given, owned and shared.
/// The block is the smallest of a few sizes that holds it; a larger or
/// over-aligned command has a block of its own.
template <class Build>
cmd_ref boxed(const erased_spec& spec, const Build& build) {
  // A 40-byte command of ordinary alignment gets the 64-byte block; one of 300 bytes, or
  // over-aligned, falls through to raw memory.
  if (spec.cmd_align <= alignof(std::max_align_t)) {
    if (spec.cmd_size <= 16) return boxed_in<16>(spec, build);
    if (spec.cmd_size <= 32) return boxed_in<32>(spec, build);
    if (spec.cmd_size <= 64) return boxed_in<64>(spec, build);
    if (spec.cmd_size <= 128) return boxed_in<128>(spec, build);
    if (spec.cmd_size <= 256) return boxed_in<256>(spec, build);
  }
  const std::size_t align = spec.cmd_align;
  void* where = raw_new(spec.cmd_size, align);
  try {
    build(where);
  } catch (...) {
    raw_delete(where, align);
    throw;
  }
  const auto destroy = spec.destroy_cmd;
  // The deleter needs the alignment again to free the block, so it carries a copy. Should the
  // shared_ptr fail to allocate its count, it runs this deleter itself, so the command does not
  // leak.
  return cmd_ref(where, [destroy, align](const void* p) {
    if (destroy != nullptr) destroy(const_cast<void*>(p));
    raw_delete(const_cast<void*>(p), align);
  });
}

void* new_state_memory(const erased_spec& spec) {
  return raw_new(spec.state_size, spec.state_align);
}
void free_state_memory(const erased_spec& spec, void* p) noexcept {
  raw_delete(p, spec.state_align);
}

}  // namespace

void* erased_spec::new_init_state() const {
  void* p = new_state_memory(*this);
  try {
    init_state_at(p);
  } catch (...) {
    free_state_memory(*this, p);
    throw;
  }
  return p;
}

// The raw memory has no owner until this returns, so a throwing copy must free it here.
void* erased_spec::copy_state(const void* state) const {
  void* p = new_state_memory(*this);
  try {
    copy_state_at(p, state);
  } catch (...) {
    free_state_memory(*this, p);
    throw;
  }
  return p;
}

void erased_spec::delete_state(void* state) const noexcept {
  destroy_states_at(state, 1);
  free_state_memory(*this, state);
}

cmd_ref erased_spec::draw_boxed(const void* state, QCheck::Random_state& st) const {
  return boxed(*this, [&](void* where) { draw_at(state, where, st); });
}

cmd_ref erased_spec::copy_cmd(const void* cmd) const {
  return boxed(*this, [&](void* where) { copy_at(where, cmd); });
}

bool erased_spec::offer_copy(QCheck::Iter::consumer<cmd_ref> k, const void* cmd) const {
  return k(copy_cmd(cmd));
}

cmd_ref erased_spec::cmd_gen(const void* arb, QCheck::Random_state& st) const {
  st.mark_command();
  return boxed(*this, [&](void* where) { gen_at(arb, where, st); });
}

std::vector<cmd_ref> copies(const erased_spec& spec, cmd_span l) {
  std::vector<cmd_ref> out;
  out.reserve(l.size);
  for (std::size_t i = 0; i < l.size; ++i) out.push_back(spec.copy_cmd(l[i]));
  return out;
}

std::string erased_spec::cmd_kind(const void* cmd) const {
  return own_cmd_kind != nullptr ? own_cmd_kind(cmd) : first_word(show_cmd(cmd));
}

// Unlike precond_step, an exception from the next state propagates.
bool erased_spec::postcond_step(const void* cmd, const void* from, const res& r, void* into) const {
  if (!postcond(cmd, from, r)) return false;
  next_into(cmd, from, into);
  return true;
}

state_box state_box::initial(const erased_spec& spec) {
  return state_box(spec, spec.new_init_state());
}

state_box state_box::copy_of(const erased_spec& spec, const void* p) {
  return state_box(spec, spec.copy_state(p));
}

state_box::state_box(const state_box& o) : spec_(o.spec_), p_(o.spec_->copy_state(o.p_)) {}

// Copying first means a throwing copy leaves this box unchanged, and self-assignment works.
state_box& state_box::operator=(const state_box& o) {
  state_box copy(o);
  swap(copy);
  return *this;
}

state_box::~state_box() {
  if (p_ != nullptr) spec_->delete_state(p_);
}

sut_box::sut_box(const erased_spec& spec) : spec_(spec), p_(spec.new_sut()) {}

// Only deletes the system; the specification's cleanup is a separate call that must come before.
sut_box::~sut_box() {
  spec_.delete_sut(p_);
}

QCheck::Iter::iter<cmd_ref> cmd_candidates(const erased_spec* spec, std::shared_ptr<const void> arb,
                                           cmd_ref c) {
  // The iteration may run later, so it shares ownership of the arbitrary and the command; spec is
  // a plain pointer and must stay alive.
  return [spec, arb = std::move(arb), c = std::move(c)](QCheck::Iter::consumer<cmd_ref> k) {
    return spec->shrink(arb.get(), c.get(), k);
  };
}

std::string cpp_type_name(const std::type_info& t) {
  int status = 0;
  // The demangler allocates with malloc, hence free; when it fails, the mangled name is used.
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : t.name();
  constexpr std::string_view anonymous = "(anonymous namespace)::";
  // Removes each occurrence, also inside template arguments: "Box<(anonymous namespace)::Push>"
  // becomes "Box<Push>".
  for (std::size_t at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
    name.erase(at, anonymous.size());
  return name;
}

}  // namespace STM::detail
