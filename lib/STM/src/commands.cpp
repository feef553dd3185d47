// The parts of command arbitraries that do not depend on the command type.
#include "STM/commands.h"

#include <optional>
#include <string>

#include "exn/exn.h"
#include "raw_memory.h"

namespace STM::detail::command_parts {

// Holds the type-erased half of command arbitraries: who owns the alternatives and field
// arbitraries, how an alternative is drawn, and how a command shrinks one field at a time.
// Alternatives are made, added to, and then sealed, which builds the weighted picker that pick
// needs. Field shrinking copies the command once, overwrites the field at its byte offset and
// offers the result through the command's operations table. Shared handles own the objects, while
// raw pointers serve only to fill them in.
QCheck::detail::shared_handle share(const void* p, void (*destroy)(const void*) noexcept) {
  return QCheck::detail::shared_handle(std::shared_ptr<const void>(p, destroy));
}

// The raw pointer is taken before the shared pointer moves into owner, and it stays valid only
// while that handle or a copy of it lives.
alternatives* alternatives::make(QCheck::detail::shared_handle& owner, std::size_t n) {
  auto alts = std::make_shared<alternatives>();
  alternatives* raw = alts.get();
  raw->alts_.reserve(n);
  owner = QCheck::detail::shared_handle(std::move(alts));
  return raw;
}

void alternatives::add(const alternative& alt) {
  alts_.push_back(alt);
}

// The weights go to the picker in the order of alts_, so an index it draws selects the matching
// alternative. An alternative added afterwards would never be drawn. The result tells whether at
// least one alternative can shrink.
bool alternatives::seal() {
  std::vector<std::int64_t> weights;
  weights.reserve(alts_.size());
  bool shrinks = false;
  for (const alternative& alt : alts_) {
    weights.push_back(alt.weight);
    shrinks = shrinks || alt.shrink != nullptr;
  }
  pick_.emplace(std::move(weights));
  return shrinks;
}

// Needs seal to have run, since pick_ is empty before that. The reference points into alts_, so a
// later add may invalidate it.
const alternative& alternatives::pick(QCheck::Random_state& st) const {
  return alts_[(*pick_)(st)];
}

case_context::~case_context() {
  // A slot with no destroy function is skipped.
  for (const slot& s : slots) {
    if (s.destroy != nullptr) s.destroy(s.arb);
  }
}

void store_field(case_context::slot& slot, QCheck::arbitrary<std::int64_t>&& arg) {
  // The explicit template argument selects the template; without it the call would resolve to this
  // same overload and recurse without end. The overloads below rely on the same thing.
  store_field<std::int64_t>(slot, std::move(arg));
}
void store_field(case_context::slot& slot, const QCheck::arbitrary<std::int64_t>& arg) {
  store_field<std::int64_t>(slot, arg);
}
void store_field(case_context::slot& slot, QCheck::arbitrary<std::string>&& arg) {
  store_field<std::string>(slot, std::move(arg));
}
void store_field(case_context::slot& slot, const QCheck::arbitrary<std::string>& arg) {
  store_field<std::string>(slot, arg);
}

bool shrink_field_value(const case_context::slot& slot, const std::int64_t& x,
                        QCheck::Iter::consumer<std::int64_t> with) {
  return shrink_field_value<std::int64_t>(slot, x, with);
}

bool shrink_field_value(const case_context::slot& slot, const std::string& x,
                        QCheck::Iter::consumer<std::string> with) {
  return shrink_field_value<std::string>(slot, x, with);
}

namespace {

/// A copy of a command in a block of its own, destroyed with it.
class command_copy {
 public:
  command_copy(const cmd_ops& ops, const void* c) : ops_(ops), p_(raw_new(ops.size, ops.align)) {
    try {
      ops.copy_at(p_, c);
    } catch (...) {
      // A constructor that throws gets no destructor call, so the block must be freed here.
      raw_delete(p_, ops.align);
      throw;
    }
  }
  // Two copies would destroy the same command and free its block twice.
  command_copy(const command_copy&) = delete;
  command_copy& operator=(const command_copy&) = delete;
  ~command_copy() {
    // The command is destroyed before its block goes, and the block is freed with the alignment it
    // was allocated with.
    ops_.destroy_at(p_);
    raw_delete(p_, ops_.align);
  }
  unsigned char* get() const noexcept { return static_cast<unsigned char*>(p_); }

 private:
  const cmd_ops& ops_;
  void* p_;
};

// One copy of the command serves all the candidates of the field: only the
// field changes from one candidate to the next.
template <class V>
bool shrink_copy_at(const case_context::slot& slot, const V& x, const void* c, std::size_t offset,
                    const cmd_ops& ops, const void* k) {
  // Nothing checks this cast: the slot must have been filled with an arbitrary of the same V.
  const field_arb<V>& arb = *static_cast<const field_arb<V>*>(slot.arb);
  // True means the consumer did not ask to stop, so the caller goes on to its other candidates.
  if (!arb.shrink) return true;
  // The copy waits for the first candidate, so a value with none costs no allocation.
  std::optional<command_copy> changed;
  return (*arb.shrink)(x)([&](const V& candidate) {
    if (!changed) changed.emplace(ops, c);
    *reinterpret_cast<V*>(changed->get() + offset) = candidate;
    // The same block is offered each time, and the next candidate overwrites its field.
    return ops.offer(k, changed->get());
  });
}

/// A `shrink_context` that owns its command.
struct held_command : shrink_context {
  held_command(const std::shared_ptr<const void>& alts, const cmd_ops& ops, const void* c)
      : shrink_context{alts, nullptr}, copy(ops, c) {
    // The base is constructed before copy exists, so value starts null and is set here.
    value = copy.get();
  }
  command_copy copy;
};

}  // namespace

QCheck::detail::shared_handle hold(const QCheck::detail::shared_handle& alternatives,
                                   const cmd_ops& ops, const void* value) {
  return QCheck::detail::shared_handle(
      std::make_shared<const held_command>(alternatives.shared(), ops, value));
}

bool shrink_field_at(const case_context::slot& slot, const std::int64_t& x, const void* c,
                     std::size_t offset, const cmd_ops& ops, const void* k) {
  return shrink_copy_at(slot, x, c, offset, ops, k);
}

bool shrink_field_at(const case_context::slot& slot, const std::string& x, const void* c,
                     std::size_t offset, const cmd_ops& ops, const void* k) {
  return shrink_copy_at(slot, x, c, offset, ops, k);
}

case_context* case_context::make(QCheck::detail::shared_handle& owner) {
  auto ctx = std::make_shared<case_context>();
  case_context* raw = ctx.get();
  owner = QCheck::detail::shared_handle(std::move(ctx));
  return raw;
}

namespace {
std::string span(std::int64_t lo, std::int64_t hi) {
  return std::to_string(lo) + " .. " + std::to_string(hi);
}
}  // namespace

// A range 0 .. 300 for field 2 with limits 0 .. 255 reads "the range 0 .. 300 of field 2 does not
// fit its type (0 .. 255)".
void range_does_not_fit(std::size_t field, std::int64_t lo, std::int64_t hi, std::int64_t min,
                        std::int64_t max) {
  throw ::Exn::Invalid_argument("STM.command_case: the range " + span(lo, hi) + " of field " +
                                std::to_string(field) + " does not fit its type (" +
                                span(min, max) + ")");
}

void value_does_not_fit(std::size_t field, std::int64_t x, std::int64_t min, std::int64_t max) {
  throw ::Exn::Invalid_argument("STM.command_case: the value " + std::to_string(x) +
                                " drawn for field " + std::to_string(field) +
                                " does not fit its type (" + span(min, max) + ")");
}

}  // namespace STM::detail::command_parts
