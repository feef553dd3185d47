// The phone book's specification through the bridge: each call is judged by
// `check_find`, which returns a report naming the violated clause and its
// place in the annotated interface "phone_book"; shared by the test and the
// fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "STM/arbitraries.h"
#include "STM/commands.h"
#include "STM/rtype_show.h"
#include "exn/exn.h"
#include "phone_book.h"
#include "qcheck/print.h"
#include "util/concat.h"
#include "util/protect.h"
#include "vetra_runtime/location.h"
#include "vetra_runtime_qcheck_stm/make.h"
#include "vetra_runtime_qcheck_stm/report.h"

struct Phone_book_spec {
  struct add {
    std::string name;
    std::int64_t number;
  };
  struct find {
    std::string name;
  };
  struct remove {
    std::string name;
  };
  using cmd = std::variant<add, find, remove>;
  // The model: each name in the book once, with its number.
  using state = std::vector<std::pair<std::string, std::int64_t>>;
  using sut = std::unique_ptr<Phone_book>;

  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<std::string> name =
        STM::Arb::element_of<std::string>({"ann", "bob", "cy"}, QCheck::Print::string);
    static const QCheck::arbitrary<cmd> arb =
        STM::commands<cmd>({STM::command_case<add>(2, name, STM::Arb::int_range(0, 99)),
                            STM::command_case<find>(2, name), STM::command_case<remove>(1, name)},
                           show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  static std::string show_cmd(const cmd& c) {
    if (const add* a = std::get_if<add>(&c)) {
      return Util::concat({"add sut \"", a->name, "\" ", a->number});
    }
    if (const find* f = std::get_if<find>(&c)) return Util::concat({"find sut \"", f->name, "\""});
    return Util::concat({"remove sut \"", std::get<remove>(c).name, "\""});
  }
  // Where `name` is in `s`, or `s.size()`.
  static std::size_t position(const state& s, const std::string& name) {
    std::size_t i = 0;
    while (i < s.size() && s[i].first != name) ++i;
    return i;
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const add* a = std::get_if<add>(&c)) {
      const std::size_t i = position(next, a->name);
      if (i == next.size()) {
        next.emplace_back(a->name, a->number);
      } else {
        next[i].second = a->number;
      }
    }
    if (const remove* r = std::get_if<remove>(&c)) {
      const std::size_t i = position(next, r->name);
      if (i != next.size()) next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return next;
  }
  static sut init_sut() { return std::make_unique<Phone_book>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }

  // find returns a number or raises: its result is Ok (n) or Error (Not_found).
  static const STM::rtype_show<Values::result<std::int64_t, Exn::value>>& find_result() {
    static const auto s = STM::result(STM::int_, STM::exn);
    return s;
  }
  static STM::res run(const cmd& c, sut& book) {
    if (const add* a = std::get_if<add>(&c)) {
      book->add(a->name, a->number);
      return STM::value(STM::unit, Values::unit{});
    }
    if (const find* f = std::get_if<find>(&c)) {
      return STM::res(find_result(), Util::protect([&] { return book->find(f->name); }));
    }
    book->remove(std::get<remove>(c).name);
    return STM::value(STM::unit, Values::unit{});
  }
  // Judged by the reports of check_find below.
  static bool postcond(const cmd&, const state&, const STM::res&) { return true; }
};

using Phone_book_tests = Vetra_runtime_qcheck_stm::Make<Phone_book_spec>;

// A clause of the annotated interface: its line, where the line starts, and
// the columns of the clause.
inline Vetra_runtime::location clause_at(std::int64_t line, std::int64_t bol, std::int64_t from,
                                         std::int64_t to) {
  return Vetra_runtime::span_on_line("phone_book", line, bol, from, to);
}

// `find` returns the number of the name in the model, or raises Not_found
// when the model has none.
inline std::optional<Vetra_runtime_qcheck_stm::report> check_find(const Phone_book_spec::cmd& c,
                                                                  const Phone_book_spec::state& s,
                                                                  const STM::res& r) {
  const auto* f = std::get_if<Phone_book_spec::find>(&c);
  if (f == nullptr) return std::nullopt;
  const auto* got = r.get<Values::result<std::int64_t, Exn::value>>(Phone_book_spec::find_result());
  const std::size_t known = Phone_book_spec::position(s, f->name);
  if (known == s.size()) {
    if (got != nullptr && !got->is_ok() && got->error().is<Exn::Not_found>()) return std::nullopt;
    return Vetra_runtime_qcheck_stm::report{
        "Phone_book",
        "create ()",
        Vetra_runtime_qcheck_stm::expected_result::exception("Not_found"),
        "find",
        {{"raises Not_found when name is not in book", clause_at(12, 310, 12, 53)}}};
  }
  if (got != nullptr && got->is_ok() && got->value() == s[known].second) return std::nullopt;
  return Vetra_runtime_qcheck_stm::report{
      "Phone_book",
      "create ()",
      Vetra_runtime_qcheck_stm::expected_result::value(STM::value(STM::int_, s[known].second)),
      "find",
      {{"result = book[name]", clause_at(11, 280, 12, 31)}}};
}
