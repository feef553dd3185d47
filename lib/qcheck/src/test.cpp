/*
 * Runs or replays a test and can turn a bad outcome into an exception. A check goes either to the
 * campaign runner or to the test's own body, which returns a result. check_exn builds the random
 * state, calls check and throws Test_fail or Test_error according to the result's outcome.
 */
#include "qcheck/test.h"

#include "text/text.h"

namespace QCheck::Test {
namespace {

std::vector<Exn::arg> as_args(std::vector<std::string> texts) {
  std::vector<Exn::arg> args;
  // Each string is moved into its own argument, so argument order follows the order of texts.
  for (std::string& s : texts) args.emplace_back(std::move(s));
  return args;
}

// The counter-examples of a failed test, one per line.
std::string lines(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text + "\n";
  return joined;
}

}  // namespace

t::t(const t&) = default;
t::t(t&&) noexcept = default;
t& t::operator=(const t&) = default;
t& t::operator=(t&&) noexcept = default;
t::~t() = default;

result check(const t& test, Random_state& st, bool long_mode, listener* events, bool statistics) {
  if (test.campaign()) {
    return check_campaign(test, st, *test.campaign(), long_mode, events, statistics);
  }
  const std::int64_t count = test.expected_count(long_mode);
  // Allows 200 more generations than the expected count, so 100 gives 300; near INT64_MAX the sum
  // is capped, because signed overflow would be undefined.
  const std::int64_t max_gen = count > INT64_MAX - 200 ? INT64_MAX : count + 200;
  return test.body().run(st, count, max_gen, test.name(), events, statistics, true);
}

result replay(const t& test, const case_path& path, listener* events, replay_outcome& outcome,
              bool search_on) {
  return test.body().replay(path, test.name(), events, outcome, search_on);
}

Test_fail::Test_fail(std::string name, std::vector<std::string> texts)
    : exception("QCheck.Test.Test_fail", {std::move(name), lines(texts)}) {}

Test_error::Test_error(std::string name, std::string text, std::string exception_text)
    : exception("QCheck.Test.Test_error",
                as_args({std::move(name), std::move(text), std::move(exception_text)})) {}

void check_exn(const t& test, std::optional<std::int64_t> seed) {
  Random_state st = seed ? Random_state::make(*seed) : Random_state::make_self_init();
  result r = check(test, st);
  if (r.outcome == state::failed) {
    std::vector<std::string> texts;
    for (const counter_example& c : r.instances) texts.push_back(c.text);
    throw Test_fail(test.name(), std::move(texts));
  }
  // An errored result may hold no instance or no exception; either then becomes an empty text.
  // Outcomes other than failed and errored return normally.
  if (r.outcome == state::errored) {
    throw Test_error(test.name(), r.instances.empty() ? "" : r.instances.front().text,
                     r.exception ? Exn::to_string(*r.exception) : "");
  }
}

}  // namespace QCheck::Test
