#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "STM/sequential.h"
#include "vetra_runtime_qcheck_stm/make_impl.h"
#include "vetra_runtime_qcheck_stm/report.h"

namespace Vetra_runtime_qcheck_stm::detail {

namespace {

/// The engine's judge of a call: the report of `check_post`, if any.
struct report_judge {
  check_post_ref check_post;
  std::shared_ptr<const void> operator()(const void* c, const void* s, const STM::res& r) const {
    std::optional<report> found = check_post(c, s, r);
    if (!found) return nullptr;
    return std::make_shared<const report>(*std::move(found));
  }
};

/// The verdict of one run of the agreement, `run` given the erased form of
/// it: true, or the violation message of its report (never returns then).
template <class Run>
bool verdict(STM::spec_table_ref spec, const std::function<void()>& check_init,
             check_post_ref check_post, const Run& run) {
  const auto before = [&check_init] {
    if (check_init) check_init();
  };
  const report_judge judge{check_post};
  std::optional<STM::judged_run> stopped = run(STM::erased_agreement{before, judge});
  if (!stopped) return true;
  const report& found = *static_cast<const report*>(stopped->finding.get());
  // Shown at once, so that an exception raised by a command's or a result's
  // printer leaves the message itself (the test then errors with it).
  shown_calls calls;
  calls.reserve(stopped->calls.size());
  for (const auto& [c, r] : stopped->calls) {
    std::string c_text = spec.show_cmd(c);
    calls.emplace_back(std::move(c_text), show_res(r));
  }
  message(calls, found);
}

}  // namespace

bool agree_prop(STM::spec_table_ref spec, const std::function<void()>& check_init,
                check_post_ref check_post, const STM::erased_cmds& cmds) {
  return verdict(spec, check_init, check_post,
                 [&](STM::erased_agreement a) { return STM::run_agreement(spec, a, cmds); });
}

QCheck::Test::t agree_test(STM::spec_table_ref spec, std::int64_t count, std::string&& name,
                           std::function<void()>&& check_init, held_check_post check_post) {
  std::shared_ptr<const void> post(check_post.fn, check_post.drop);
  const auto call = check_post.call;
  return STM::erased_agreement_test(
      spec, count, std::move(name),
      [spec, check_init = std::move(check_init), post = std::move(post),
       call](Values::function_ref<std::optional<STM::judged_run>(STM::erased_agreement)> run) {
        const auto check = [&post, call](const void* c, const void* s, const STM::res& r) {
          return call(post.get(), c, s, r);
        };
        return verdict(spec, check_init, check, run);
      },
      std::nullopt);
}

bool check_disagree(STM::spec_table_ref spec, check_post_ref check_post, const void* state,
                    void* sut, const STM::cmds_view& cmds, found_sink found) {
  std::optional<STM::judged_run> stopped =
      STM::run_lock_step(spec, report_judge{check_post}, state, sut, STM::alias_cmds(cmds));
  if (!stopped) return false;
  found.take(found.out, STM::view_of_calls(stopped->calls),
             report(*static_cast<const report*>(stopped->finding.get())));
  return true;
}

}  // namespace Vetra_runtime_qcheck_stm::detail
