// The parts of command arbitraries that do not depend on the command type.
#include "STM/commands.h"

#include <string>

#include "exn/exn.h"

namespace STM::detail::command_parts {

std::shared_ptr<const void> share(const void* p, void (*destroy)(const void*) noexcept) {
  return std::shared_ptr<const void>(p, destroy);
}

std::shared_ptr<const void> hold(std::shared_ptr<const void> alternatives,
                                 std::shared_ptr<const void> value) {
  return std::make_shared<const shrink_context>(
      shrink_context{std::move(alternatives), std::move(value)});
}

alternatives* alternatives::make(std::shared_ptr<const void>& owner, std::size_t n) {
  auto alts = std::make_shared<alternatives>();
  alternatives* raw = alts.get();
  raw->alts_.reserve(n);
  owner = std::move(alts);
  return raw;
}

void alternatives::add(const alternative& alt) {
  alts_.push_back(alt);
}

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

const alternative& alternatives::pick(QCheck::Random_state& st) const {
  return alts_[(*pick_)(st)];
}

case_context::~case_context() {
  for (const slot& s : slots) {
    if (s.destroy != nullptr) s.destroy(s.arb);
  }
}

void store_field(case_context::slot& slot, QCheck::arbitrary<std::int64_t>& arg) {
  store_field<std::int64_t>(slot, arg);
}

void store_field(case_context::slot& slot, QCheck::arbitrary<std::string>& arg) {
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

case_context* case_context::make(std::shared_ptr<const void>& owner) {
  auto ctx = std::make_shared<case_context>();
  case_context* raw = ctx.get();
  owner = std::move(ctx);
  return raw;
}

namespace {
std::string span(std::int64_t lo, std::int64_t hi) {
  return std::to_string(lo) + " .. " + std::to_string(hi);
}
}  // namespace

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
