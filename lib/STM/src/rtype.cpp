/*
 * Builds, compares and prints type witnesses, which are trees: a case plus one argument witness
 * for each place of its arity. The constructor enforces that count, and equality relies on it.
 */
#include "STM/rtype.h"

#include "exn/exn.h"

namespace STM {

rtype::rtype(const rtype_case& c, std::vector<rtype> args) : case_(&c) {
  if (args.size() != c.arity()) arity_mismatch(c, args.size());
  // A witness without arguments keeps a null pointer and allocates nothing; args() turns that into
  // an empty span.
  if (!args.empty()) args_ = std::make_shared<const std::vector<rtype>>(std::move(args));
}

void rtype::arity_mismatch(const rtype_case& c, std::size_t given) {
  throw ::Exn::Invalid_argument("STM.rtype: " + std::string(c.name()) + " takes " +
                                std::to_string(c.arity()) + " argument witness(es), given " +
                                std::to_string(given));
}

std::span<const rtype> rtype::args() const noexcept {
  if (args_ == nullptr) return {};
  return std::span<const rtype>(*args_);
}

bool operator==(const rtype& a, const rtype& b) noexcept {
  if (a.case_ != b.case_) return false;
  // Settles shared argument lists, and two null ones, without walking the tree.
  if (a.args_ == b.args_) return true;
  std::span<const rtype> x = a.args();
  std::span<const rtype> y = b.args();
  // Both have the same case, hence the same arity, so x.size() bounds y too.
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!(x[i] == y[i])) return false;
  }
  return true;
}

// Recursive: a case named pair over a and b gives "pair (a, b)".
std::string describe(const rtype& t) {
  std::string text(t.kind().name());
  std::span<const rtype> args = t.args();
  if (!args.empty()) {
    text += " (";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i > 0) text += ", ";
      text += describe(args[i]);
    }
    text += ')';
  }
  return text;
}

}  // namespace STM
