/*
 * Carries the choice of what to run between the environment, the runner and the user's shell. read
 * copies the set variables into cli_args, and make_plan turns the selector and token there into
 * indices of tests. token_line goes the other way: it prints a failure as the variables that read
 * takes in, followed by the command, so running the line leads back to that test and token.
 */
#include "replay_env.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "exn/exn.h"
#include "qcheck/seed.h"
#include "qcheck/selection.h"
#include "text/text.h"

namespace QCheck_base_runner::Replay_env {

void read(cli_args& args) {
  if (const char* v = std::getenv("STM_REPLAY_TOKENS")) {
    const std::string_view on(v);
    // A variable that is set but empty is neither 0 nor 1, so it throws too.
    if (on != "0" && on != "1") throw Exn::Invalid_argument("STM_REPLAY_TOKENS must be 0 or 1");
    args.replay_tokens = on == "1";
  }
  // A set variable replaces what `args` held even when it is empty: an empty STM_TEST clears an
  // earlier selection.
  if (const char* v = std::getenv("STM_TEST")) args.select = v;
  if (const char* v = std::getenv("STM_REPLAY")) args.replay = v;
  if (const char* v = std::getenv("STM_FAILURE_DB")) args.failure_db = v;
}

plan make_plan(const std::vector<QCheck::Test::t>& tests, const cli_args& args) {
  plan p;
  if (!args.replay.empty()) {
    QCheck::Replay::decoded d = QCheck::Replay::decode(args.replay);
    if (d.value) {
      p.token = std::move(d.value);
    } else {
      p.notes.push_back("STM_REPLAY is not a replay token (" + d.error +
                        "); running the tests normally");
    }
  }
  // The selector beats the token's own choice of test, yet the token stays in the plan; run_tests
  // gives it to a selected test whose name hashes to it.
  if (!args.select.empty()) {
    p.tests = QCheck::Test::select(tests, args.select);
    if (p.tests.empty()) {
      throw Exn::Invalid_argument("STM_TEST: no test is named or matches " +
                                  Text::quote_string(args.select));
    }
    return p;
  }
  if (p.token) {
    for (std::size_t i = 0; i < tests.size(); ++i) {
      // A token holds a hash of the name, not the name, so tests that share a name are all picked.
      if (QCheck::Replay::hash(tests[i].name()) == p.token->test) p.tests.push_back(i);
    }
    if (!p.tests.empty()) return p;
    p.notes.push_back("STM_REPLAY names no test of this program; running the tests normally");
    p.token.reset();
  }
  for (std::size_t i = 0; i < tests.size(); ++i) p.tests.push_back(i);
  return p;
}

std::string token_line(const std::string& name, const QCheck::Replay::token& token,
                       const cli_args& args) {
  std::string line = "replay the shrunk failure with: STM_TEST=" + shell_word(name) +
                     " STM_REPLAY=" + QCheck::Replay::encode(token) + " ";
  if (args.command.empty()) return line + shell_program(program_invocation_name) + "\n";
  // The first word stands where the shell looks for a program, so it needs the stricter quoting of
  // shell_program.
  line += shell_program(args.command.front());
  for (std::size_t i = 1; i < args.command.size(); ++i) line += " " + shell_word(args.command[i]);
  return line + "\n";
}

}  // namespace QCheck_base_runner::Replay_env
