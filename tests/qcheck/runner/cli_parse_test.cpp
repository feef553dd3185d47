// The runner's command-line parser in process: what the settings hold after
// a parse, where the program's output cannot show it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cli.h"

namespace {

namespace Cli = QCheck_base_runner::Cli;

std::variant<QCheck_base_runner::cli_args, Cli::help, Cli::bad> parse(
    std::vector<std::string> words) {
  // The parser receives a program name in front, as main would, and the options start at index 1.
  words.insert(words.begin(), "prog");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so they are taken after the insertion, which may
  // move those strings, and words stays unchanged until the parser returns.
  for (std::string& w : words) argv.push_back(w.data());
  return Cli::parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CliParse, ShrinkListNewestFirst) {
  const auto parsed = parse(
      {"--debug-shrink-list", "a", "-v", "--debug-shrink-list=b", "--debug-shrink-list", "c"});
  const auto* args = std::get_if<QCheck_base_runner::cli_args>(&parsed);
  // get_if yields null when the parse ended in help or a fault, so the test must stop before it
  // reads the settings.
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->debug_shrink_list, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(args->verbose);
}

TEST(CliParse, ManyShrinkListNames) {
  std::vector<std::string> words;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    words.push_back("--debug-shrink-list");
    words.push_back("t" + std::to_string(i));
  }
  const auto parsed = parse(words);
  const auto* args = std::get_if<QCheck_base_runner::cli_args>(&parsed);
  ASSERT_NE(args, nullptr);
  ASSERT_EQ(args->debug_shrink_list.size(), static_cast<std::size_t>(n));
  // The last name given, t19999, is at the front.
  EXPECT_EQ(args->debug_shrink_list.front(), "t" + std::to_string(n - 1));
  EXPECT_EQ(args->debug_shrink_list.back(), "t0");
}

}  // namespace
