// The picture of a parallel test's failure: written only on request, named
// on the failure's last line, and showing the same run as the failure's
// text: the lanes, each command's span over the steps it ran in, the switch
// points with their preemptions, a deadlock's wait-for edges, a stress
// run's observed results; every user text escaped.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "STM/commands.h"
#include "STM/examples.h"
#include "STM/parallel.h"
#include "STM/res.h"
#include "STM/rtype_show.h"
#include "bank_spec.h"
#include "bounded_counter.h"
#include "counter_spec.h"
#include "qcheck/random.h"
#include "qcheck/seed.h"
#include "qcheck/test.h"
#include "sched_fixtures.h"

namespace {

using P = STM::sched::primitives;
using Racy_counter = Bounded_counter_spec<Bounded_counter<P, true>>;
using QCheck::Test::state;

const std::string named = "picture of the failure: ";

/// A fresh directory for one test's pictures, removed after it.
struct picture_dir {
  std::filesystem::path path;
  explicit picture_dir(const std::string& name)
      : path(std::filesystem::temp_directory_path() /
             ("stm-picture-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
  }
  ~picture_dir() { std::filesystem::remove_all(path); }
};

std::string failure_of(const QCheck::Test::t& test, std::int64_t seed) {
  QCheck_base_runner::set_seed(seed);
  QCheck::Random_state st = QCheck::Random_state::make(seed);
  const QCheck::Test::result r = QCheck::Test::check(test, st);
  QCheck_base_runner::set_seed(-1);
  EXPECT_EQ(r.outcome, state::failed);
  if (r.instances.empty() || r.instances[0].messages.empty()) return "";
  return r.instances[0].messages.back();
}

/// The page the failure's last line names (empty when it names none).
std::string page_of(const std::string& message) {
  const std::size_t at = message.rfind('\n');
  const std::string last = message.substr(at == std::string::npos ? 0 : at + 1);
  if (last.rfind(named, 0) != 0) return "";
  std::ifstream in(last.substr(named.size()));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::smatch> all(const std::string& text, const std::regex& re) {
  return {std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()};
}

struct span {
  std::string kind, lane, command, result;
  int begin, end;  // grid columns: 2 is the axis's first
};
struct step {
  std::string lane, operation;
  bool preemption;
  int column;
};
struct page {
  std::vector<std::string> lanes;
  std::vector<span> spans;
  std::vector<step> steps;
  std::set<std::string> edges;  // "wait left -> mutex 2"
};

page parse(const std::string& html) {
  page p;
  std::map<std::string, std::string> lane_of_row;
  for (const std::smatch& m :
       all(html,
           std::regex(
               R"(<div class="lane" style="grid-row:(\d+)/span 2;grid-column:1">([^<]*)</div>)"))) {
    p.lanes.push_back(m[2]);
    lane_of_row[m[1]] = m[2];
    lane_of_row[std::to_string(std::stoi(m[1]) + 1)] = m[2];
  }
  for (
      const std::smatch& m :
      all(html,
          std::regex(
              R"re(<div class="span ([a-z-]+)" style="grid-row:(\d+);grid-column:(\d+)/(\d+)" title="[^"]*"><span class="cmd">([^<]*)</span> : <span class="res">([^<]*)</span></div>)re")))
    p.spans.push_back({m[1], lane_of_row[m[2]], m[5], m[6], std::stoi(m[3]), std::stoi(m[4])});
  for (
      const std::smatch& m :
      all(html,
          std::regex(
              R"(<div class="step( switch)?( preempt)?" style="grid-row:(\d+);grid-column:(\d+)/\d+" title="[^"]*">(\* )?([^<]*)</div>)")))
    p.steps.push_back({lane_of_row[m[3]], m[6], m[2].matched, std::stoi(m[4])});
  for (const std::smatch& m :
       all(html,
           std::regex(R"re(<g class="edge (wait|hold)" data-from="([^"]*)" data-to="([^"]*)")re")))
    p.edges.insert(std::string(m[1]) + " " + std::string(m[2]) + " -> " + std::string(m[3]));
  return p;
}

STM::parallel_options controlled_to(const picture_dir& dir) {
  STM::parallel_options o;
  o.mode = STM::parallel_mode::controlled;
  o.picture = dir.path.string();
  return o;
}

TEST(Picture, IsWrittenOnlyOnRequestAndNamedOnTheFailuresLastLine) {
  const picture_dir dir("request");
  STM::parallel_options o = controlled_to(dir);
  o.picture.clear();
  // Neither the option nor the environment: the message is as ever.
  ::unsetenv("STM_PICTURE");
  const std::string plain = failure_of(STM::parallel_test<Racy_counter>(100, "plain", o), 1);
  EXPECT_EQ(plain.find(named), std::string::npos) << plain;
  // The environment alone asks for it, with the same text before its line.
  ::setenv("STM_PICTURE", dir.path.c_str(), 1);
  const std::string by_env = failure_of(STM::parallel_test<Racy_counter>(100, "plain", o), 1);
  ::unsetenv("STM_PICTURE");
  EXPECT_EQ(by_env, plain + "\n" + named + (dir.path / "plain.html").string());
  EXPECT_FALSE(page_of(by_env).empty());
  // The option, for a test whose name is no file name.
  o.picture = (dir.path / "sub").string();
  const std::string by_option = failure_of(STM::parallel_test<Racy_counter>(100, "a/b <c>", o), 1);
  EXPECT_NE(by_option.find(named + (dir.path / "sub" / "a_b__c_.html").string()), std::string::npos)
      << by_option;
  // A directory that cannot be made: the line says so.
  o.picture = "/proc/no-such-dir";
  const std::string unwritable = failure_of(STM::parallel_test<Racy_counter>(100, "t", o), 1);
  EXPECT_NE(unwritable.find(named + "could not write /proc/no-such-dir/t.html"), std::string::npos)
      << unwritable;
}

TEST(Picture, AControlledRaceShowsTheSameStepsSpansAndPreemptionsAsTheText) {
  const picture_dir dir("race");
  for (const std::int64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    const std::string m =
        failure_of(STM::parallel_test<Racy_counter>(100, "counter", controlled_to(dir)), seed);
    const page p = parse(page_of(m));
    ASSERT_GE(p.lanes.size(), 2u) << m;
    EXPECT_EQ(p.lanes[p.lanes.size() - 2], "left");
    EXPECT_EQ(p.lanes.back(), "right");
    // Each line of the text's interleaving is the step in the same column.
    const std::vector<std::smatch> rows =
        all(m, std::regex(R"(\n(\*| ) +(\d+)  (left|right) +(\d+)\. (.+?)  +(\S.*))"));
    ASSERT_FALSE(rows.empty()) << m;
    ASSERT_EQ(p.steps.size(), rows.size()) << m;
    const int first = p.steps[0].column;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const step& s = p.steps[i];
      EXPECT_EQ(s.column, first + static_cast<int>(i));
      EXPECT_EQ(s.lane, rows[i][3]);
      EXPECT_EQ(s.operation, rows[i][6]);
      EXPECT_EQ(s.preemption, rows[i][1] == "*") << "step " << i + 1;
      // The command the step was in spans its column on its lane.
      int k = std::stoi(rows[i][4]);
      const span* in = nullptr;
      for (const span& c : p.spans)
        if (c.lane == s.lane && --k == 0) in = &c;
      ASSERT_NE(in, nullptr);
      EXPECT_EQ(in->command, rows[i][5]);
      EXPECT_LE(in->begin, s.column);
      EXPECT_GT(in->end, s.column);
    }
    // Every span with its result is a cell of the text's columns.
    for (const span& c : p.spans) {
      EXPECT_EQ(c.kind, "returned");
      EXPECT_NE(m.find(c.command + " : " + c.result), std::string::npos) << c.command;
    }
  }
}

TEST(Picture, ADeadlockDrawsWhatEachThreadHoldsAndWaitsFor) {
  using Bank = Bank_spec<Bank<false>>;
  using Reentrant = Fixtures::Reentrant_spec;
  using Signal = Fixtures::Signal_spec<true>;
  const picture_dir dir("deadlock");
  struct deadlock_case {
    const char* name;
    QCheck::Test::t test;
    std::set<std::string> edges;
    std::size_t blocked;
  };
  STM::parallel_options reentrant = controlled_to(dir);
  reentrant.examples = STM::triple_examples_of<Reentrant>(
      {{{Fixtures::add{}, Fixtures::add_twice{}}, {Fixtures::add{}}, {}}});
  STM::parallel_options signal = controlled_to(dir);
  signal.schedule.schedules = 100;
  signal.examples = STM::triple_examples_of<Signal>(
      {{{}, {Fixtures::wait_signal<true>{}}, {Fixtures::fire<true>{}}}});
  const deadlock_case cases[] = {
      {"opposite lock orders",
       STM::parallel_test<Bank>(100, "bank", controlled_to(dir)),
       {"wait left -> mutex 2", "hold mutex 1 -> left", "wait right -> mutex 1",
        "hold mutex 2 -> right"},
       2},
      {"a lock taken twice",
       STM::parallel_test<Reentrant>(0, "reentrant", reentrant),
       {"wait prefix -> the lock", "hold the lock -> prefix"},
       1},
      {"a lost wake-up",
       STM::parallel_test<Signal>(0, "signal", signal),
       {"wait prefix -> done"},
       1},
  };
  for (const deadlock_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string m = failure_of(c.test, 1);
    const std::string html = page_of(m);
    const page p = parse(html);
    EXPECT_EQ(p.edges, c.edges) << m;
    std::size_t blocked = 0;
    for (const span& s : p.spans) blocked += s.kind == "blocked" ? 1 : 0;
    EXPECT_EQ(blocked, c.blocked) << m;
    // A blocked command waits until the run's last step.
    int last = 0;
    for (const step& s : p.steps) last = std::max(last, s.column);
    for (const span& s : p.spans)
      if (s.kind == "blocked") {
        EXPECT_EQ(s.end, last + 1) << s.command;
      }
  }
}

/// A claim answers "first" to the first call and to every call from
/// another thread than that call's: on one thread it is right, while two
/// threads both get "first", which no order explains, whatever the timing.
/// Its command and results are made of HTML, which the page must show as
/// text.
struct Claims {
  std::mutex m;
  std::optional<std::thread::id> owner;
  bool claim() {
    const std::lock_guard<std::mutex> l(m);
    if (!owner) owner = std::this_thread::get_id();
    return *owner != std::this_thread::get_id() || !std::exchange(said, true);
  }
  bool said = false;
};
struct Claim {
  static constexpr const char* name = "<b class=\"x\">claim & 'b'</b>";
  void apply(Claims&) const {}
};
const std::string first = "</div><script>document.title='first'</script>";
struct Claim_spec : Fixtures::Unit_spec<Claims, Claim> {
  static state next_state(const cmd&, const state& s) { return s + 1; }
  static STM::res run(const cmd&, sut& s) {
    return STM::value(STM::string, s->claim() ? first : std::string("later"));
  }
  static bool postcond(const cmd&, const state& s, const STM::res& r) {
    return r == STM::value(STM::string, s == 0 ? first : std::string("later"));
  }
};

// On more threads than two, a lane per list, named as the text names the
// threads, each step on the lane of its thread in the text's order.
TEST(Picture, OnThreeThreadsAControlledRaceDrawsALanePerList) {
  const picture_dir dir("lanes");
  STM::parallel_options o = controlled_to(dir);
  o.threads = 3;
  o.seq_len = 1;
  o.par_len = 2;
  o.schedule.schedules = 10;
  const std::string m = failure_of(STM::parallel_test<Racy_counter>(20, "counter", o), 1);
  const page p = parse(page_of(m));
  ASSERT_GE(p.lanes.size(), 3u) << m;
  EXPECT_EQ(std::vector<std::string>(p.lanes.end() - 3, p.lanes.end()),
            (std::vector<std::string>{"list 1", "list 2", "list 3"}))
      << m;
  const std::vector<std::smatch> rows = all(
      m,
      std::regex(R"(\n(\*| ) +(\d+)  (list \d) +(\d+\. .+?|\(after its last command\))  +(\S.*))"));
  ASSERT_FALSE(rows.empty()) << m;
  ASSERT_EQ(p.steps.size(), rows.size()) << m;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(p.steps[i].lane, rows[i][3]) << "step " << i + 1;
    EXPECT_EQ(p.steps[i].operation, rows[i][5]) << "step " << i + 1;
    EXPECT_EQ(p.steps[i].preemption, rows[i][1] == "*") << "step " << i + 1;
  }
}

// On two threads and on three, where the lanes are the numbered lists.
TEST(Picture, AStressFailureShowsTheObservedResultsInEachThreadsOrderEscaped) {
  struct on {
    std::int64_t threads;
    const char* lane;
    const char* verdict;
  };
  for (const on& r :
       {on{2, "right", "no interleaving of the two columns explains these results (run 1 of 1"},
        on{3, "list 2",
           "no order of the calls of the 3 columns that keeps the order of each column explains "
           "these results (run 1 of 1"}}) {
    SCOPED_TRACE(r.threads);
    const picture_dir dir("stress");
    STM::parallel_options o;
    o.repeat = 1;
    o.threads = r.threads;
    o.picture = dir.path.string();
    o.examples = STM::triple_examples_of<Claim_spec>({{{}, {Claim{}, Claim{}}, {Claim{}}}});
    const std::string m = failure_of(STM::parallel_test<Claim_spec>(0, "claims", o), 1);
    const std::string html = page_of(m);
    ASSERT_FALSE(html.empty()) << m;
    // The user's texts appear only escaped.
    EXPECT_EQ(html.find("<b class"), std::string::npos);
    EXPECT_EQ(html.find("<script>document"), std::string::npos);
    const std::string cmd = "&lt;b class=&quot;x&quot;&gt;claim &amp; &#39;b&#39;&lt;/b&gt;";
    const std::string res =
        "&quot;&lt;/div&gt;&lt;script&gt;document.title=&#39;first&#39;&lt;/script&gt;&quot;";
    // Shrunk to a claim in the prefix and one on the second list: no
    // schedule, so that list's command comes after the prefix's, each with
    // its result.
    const page p = parse(html);
    EXPECT_EQ(p.lanes, (std::vector<std::string>{"prefix", r.lane})) << m;
    EXPECT_TRUE(p.steps.empty());
    ASSERT_EQ(p.spans.size(), 2u) << html;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(p.spans[i].lane, p.lanes[i]);
      EXPECT_EQ(p.spans[i].kind, "returned");
      EXPECT_EQ(p.spans[i].command, cmd);
      EXPECT_EQ(p.spans[i].result, res);
      EXPECT_EQ(p.spans[i].begin, 2 + static_cast<int>(i));
      EXPECT_EQ(p.spans[i].end, 3 + static_cast<int>(i));
    }
    EXPECT_NE(html.find(r.verdict), std::string::npos);
  }
}

}  // namespace
