/*
 * Turns the commands of the Path test into text and builds the generator that draws them. The
 * printer visits the variant and writes each command as a call on `sut`; the arbitrary carries
 * that same printer, so drawn commands are shown in this form. Vertices come from one integer
 * generator, passed in so that the choice of vertices stays apart from the choice of command.
 */
#include "main/cmd.h"

#include "format/printf.h"
#include "util/pp.h"

namespace Main {
namespace {

// Integers stand as arguments of a call in the command texts, so negative
// ones are parenthesised.
void pp_arg(Format::formatter& out, const std::int64_t& x) {
  Util::Pp::pp_int(true, out, x);
}

struct show_visitor {
  std::string operator()(const Add_vertex& c) const {
    return Format::sprintf("%s %a sut", "add_vertex", pp_arg, c.v);
  }
  std::string operator()(const Add_edge& c) const {
    return Format::sprintf("%s %a %a sut", "add_edge", pp_arg, c.a, pp_arg, c.b);
  }
  std::string operator()(const Check_path& c) const {
    // The text mirrors `run`, which also makes this call under protect because it may raise.
    return Format::sprintf("protect (fun () -> %s %a %a sut)", "check_path", pp_arg, c.a, pp_arg,
                           c.b);
  }
};

}  // namespace

std::string show_cmd(const cmd& c) {
  return std::visit(show_visitor{}, c);
}

std::string cmd_kind(const cmd& c) {
  // Indexed by the variant's position, so the order here must follow the order of cmd's
  // alternatives.
  static constexpr const char* names[] = {"add_vertex", "add_edge", "check_path"};
  return names[c.index()];
}

QCheck::arbitrary<cmd> arb_cmd_of_vertices(const QCheck::Gen::gen<std::int64_t>& vertex) {
  namespace Gen = QCheck::Gen;
  std::vector<Gen::gen<cmd>> cases{
      Gen::lift([](std::int64_t v) -> cmd { return Add_vertex{v}; }, vertex),
      Gen::lift(
          [](std::int64_t a, std::int64_t b) -> cmd {
            return Add_edge{a, b};
          },
          vertex, vertex),
      Gen::lift(
          [](std::int64_t a, std::int64_t b) -> cmd {
            return Check_path{a, b};
          },
          vertex, vertex),
  };
  return QCheck::make<cmd>(Gen::oneof(std::move(cases)), show_cmd);
}

const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
  static const QCheck::arbitrary<cmd> arb = arb_cmd_of_vertices(QCheck::Gen::int_());
  return arb;
}

}  // namespace Main
