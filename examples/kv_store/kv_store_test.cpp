// The store checked against a model, an association list kept in the order
// of first insertion. Keys come from a short list, so that commands meet on
// the same keys often.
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
#include "STM/cpp_source.h"
#include "STM/rtype_show.h"
#include "STM/sequential.h"
#include "kv_store.h"
#include "qcheck/print.h"
#include "qcheck/runner.h"
#include "util/concat.h"

namespace {

struct Kv_store_spec {
  struct put {
    std::string key;
    std::int64_t value;
  };
  struct get {
    std::string key;
  };
  struct remove {
    std::string key;
  };
  struct size {};
  using cmd = std::variant<put, get, remove, size>;
  using state = std::vector<std::pair<std::string, std::int64_t>>;
  using sut = std::unique_ptr<Kv_store>;

  // Built once: the engine draws every command from it.
  static const QCheck::arbitrary<cmd>& arb_cmd(const state&) {
    static const QCheck::arbitrary<std::string> key =
        STM::Arb::element_of<std::string>({"a", "b", "c", "d"}, QCheck::Print::string);
    static const QCheck::arbitrary<cmd> arb = STM::commands<cmd>(
        {STM::command_case<put>(3, key, STM::Arb::int_range(-9, 9)), STM::command_case<get>(3, key),
         STM::command_case<remove>(2, key), STM::command_case<size>(1)},
        show_cmd);
    return arb;
  }
  static state init_state() { return {}; }
  // Each text joined in one call (Util::concat): a chain of string
  // additions is compiled addition by addition.
  static std::string show_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) {
      return Util::concat({"put \"", p->key, "\" ", p->value, " sut"});
    }
    if (const get* g = std::get_if<get>(&c)) return Util::concat({"get \"", g->key, "\" sut"});
    if (const remove* r = std::get_if<remove>(&c)) {
      return Util::concat({"remove \"", r->key, "\" sut"});
    }
    return "size sut";
  }
  // The command as C++ source: with it a failure can print a ready
  // GoogleTest case that reruns the shrunk list (docs/regression-tests.md).
  static std::string cpp_cmd(const cmd& c) {
    if (const put* p = std::get_if<put>(&c)) {
      return Util::concat({"Kv_store_spec::put{", STM::cpp_string(p->key), ", ", p->value, "}"});
    }
    if (const get* g = std::get_if<get>(&c)) {
      return Util::concat({"Kv_store_spec::get{", STM::cpp_string(g->key), "}"});
    }
    if (const remove* r = std::get_if<remove>(&c)) {
      return Util::concat({"Kv_store_spec::remove{", STM::cpp_string(r->key), "}"});
    }
    return "Kv_store_spec::size{}";
  }
  // Where `key` is in `s`, or `s.size()`: a key is in the list at most once.
  static std::size_t position(const state& s, const std::string& key) {
    std::size_t i = 0;
    while (i < s.size() && s[i].first != key) ++i;
    return i;
  }
  static std::optional<std::int64_t> lookup(const state& s, const std::string& key) {
    const std::size_t i = position(s, key);
    return i == s.size() ? std::nullopt : std::optional<std::int64_t>(s[i].second);
  }
  static state next_state(const cmd& c, const state& s) {
    state next = s;
    if (const put* p = std::get_if<put>(&c)) {
      const std::size_t i = position(next, p->key);
      if (i == next.size()) {
        next.emplace_back(p->key, p->value);
      } else {
        next[i].second = p->value;
      }
    }
    if (const remove* r = std::get_if<remove>(&c)) {
      const std::size_t i = position(next, r->key);
      if (i != next.size()) next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return next;
  }
  static sut init_sut() { return std::make_unique<Kv_store>(); }
  static void cleanup(sut&) {}
  static bool precond(const cmd&, const state&) { return true; }

  // Built once, not per result: a result shares its printer, so one built
  // for each call would be correct too, but would allocate every time.
  static const STM::rtype_show<std::optional<std::int64_t>>& int_option() {
    static const STM::rtype_show<std::optional<std::int64_t>> s = STM::option(STM::int_);
    return s;
  }
  static STM::res run(const cmd& c, sut& kv) {
    if (const put* p = std::get_if<put>(&c)) {
      kv->put(p->key, p->value);
      return STM::value(STM::unit, Values::unit{});
    }
    if (const get* g = std::get_if<get>(&c)) return STM::value(int_option(), kv->get(g->key));
    if (const remove* r = std::get_if<remove>(&c))
      return STM::value(STM::bool_, kv->remove(r->key));
    // The remaining alternative is size; a new command added to cmd needs its own branch above
    // this line.
    return STM::value(STM::int_, kv->size());
  }
  // s is the model before the command, which remove depends on: with [(a, 1)] the first remove of
  // a must return true, and a second one, judged against the empty list, must return false.
  static bool postcond(const cmd& c, const state& s, const STM::res& r) {
    if (const get* g = std::get_if<get>(&c))
      return r == STM::value(int_option(), lookup(s, g->key));
    if (const remove* rm = std::get_if<remove>(&c)) {
      return r == STM::value(STM::bool_, lookup(s, rm->key).has_value());
    }
    if (std::holds_alternative<size>(c)) {
      return r == STM::value(STM::int_, static_cast<std::int64_t>(s.size()));
    }
    // Only put arrives here. Its unit result says nothing, so a wrong put shows up through a later
    // get, remove or size.
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  return QCheck_base_runner::run_main([&] {
    QCheck_base_runner::initialise();
    // Two cases checked first in every run, whatever the seed draws: a key
    // written twice is one entry, and a key removed twice is gone once.
    using S = Kv_store_spec;
    STM::sequential_options opts;
    opts.examples = STM::examples_of<S>({
        {S::put{"a", 1}, S::put{"a", 2}, S::get{"a"}, S::size{}},
        {S::put{"b", 1}, S::remove{"b"}, S::remove{"b"}, S::get{"b"}, S::size{}},
    });
    QCheck_base_runner::run_tests_main({STM::sequential_test<S>(1000, "Kv_store", opts)}, argc,
                                       argv);
  });
}
