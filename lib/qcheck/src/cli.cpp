/*
 * Turns the command line into a cli_args, a help text or a fault message ending with the usage.
 * The options table drives both parsing and usage, so a new entry there is recognised and listed
 * without further changes. parse looks each word up, fetches and converts its argument as the
 * entry's kind demands, then calls the entry's apply at once. Options therefore act in order, and
 * a later --seed replaces an earlier one.
 */
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "qcheck/parse_int.h"

namespace QCheck_base_runner {

/// A file that could not be opened, with "name: reason".
struct Sys_error : Exn::exception {
  explicit Sys_error(std::string message) : exception("Sys_error", {std::move(message)}) {}
};

namespace Cli {
namespace {

enum class kind { flag, integer, text };

struct option {
  std::string_view key;
  kind takes;
  std::string_view doc;
  // Receives both forms of the argument: text is empty for a flag, and number is 0 unless the
  // option takes an integer.
  void (*apply)(cli_args&, const std::string& text, std::int64_t number);
};

void open_shrink_log(cli_args& a, const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  // Thrown before the settings are touched, and it leaves parse as an exception, not as a bad
  // result.
  if (f == nullptr) throw Sys_error(file + ": " + std::strerror(errno));
  a.debug_shrink_file = file;
  // Copies of the settings share the stream, which is closed when the last of them goes.
  a.debug_shrink_out = std::shared_ptr<std::FILE>(f, [](std::FILE* p) { std::fclose(p); });
}

const option options[] = {
    {"-v", kind::flag, " ",
     [](cli_args& a, const std::string&, std::int64_t) { a.verbose = true; }},
    {"--verbose", kind::flag, " enable verbose tests",
     [](cli_args& a, const std::string&, std::int64_t) { a.verbose = true; }},
    {"--colors", kind::flag, " colored output",
     [](cli_args& a, const std::string&, std::int64_t) { a.colors = true; }},
    {"--no-colors", kind::flag, " disable colored output",
     [](cli_args& a, const std::string&, std::int64_t) { a.colors = false; }},
    {"-s", kind::integer, " ", [](cli_args& a, const std::string&, std::int64_t n) { a.seed = n; }},
    {"--seed", kind::integer, " set random seed (to repeat tests)",
     [](cli_args& a, const std::string&, std::int64_t n) { a.seed = n; }},
    {"--long", kind::flag, " run long tests",
     [](cli_args& a, const std::string&, std::int64_t) { a.long_mode = true; }},
    {"-bt", kind::flag, " enable backtraces",
     [](cli_args& a, const std::string&, std::int64_t) { a.backtraces = true; }},
    {"--debug-shrink", kind::text, " enable shrinking debug to <file>",
     [](cli_args& a, const std::string& file, std::int64_t) { open_shrink_log(a, file); }},
    {"--debug-shrink-list", kind::text, " filter test to debug shrinking on",
     [](cli_args& a, const std::string& name, std::int64_t) {
       a.debug_shrink_list.push_back(name);  // reversed once the parse ends
     }},
};

constexpr std::string_view help_doc = " Display this list of options";

const option* find(std::string_view key) {
  for (const option& o : options) {
    if (o.key == key) return &o;
  }
  return nullptr;
}

}  // namespace

std::string usage() {
  std::size_t width = std::string_view("--help").size();
  // The longest key sets the column: --debug-shrink-list has 19 characters, so --help is padded
  // with 13 spaces. Each doc begins with a space of its own, which keeps the longest key apart
  // from its text.
  for (const option& o : options) width = std::max(width, o.key.size());
  std::string text = "run QCheck test suite\n";
  auto line = [&](std::string_view key, std::string_view doc) {
    text += "  ";
    text += key;
    text.append(width - key.size(), ' ');
    text += doc;
    text += '\n';
  };
  for (const option& o : options) line(o.key, o.doc);
  line("-help", help_doc);
  line("--help", help_doc);
  return text;
}

std::variant<cli_args, help, bad> parse(int argc, char** argv) {
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "main";
  // The usage follows the message directly, so each message must end with its own newline.
  auto fault = [&](const std::string& message) { return bad{program + ": " + message + usage()}; };
  cli_args args;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word[0] != '-') continue;  // not an option: ignored
    if (word == "-help" || word == "--help") return help{usage()};
    std::string key = word;
    std::optional<std::string> inline_value;
    // The whole word is tried first; it is split at an equals sign only when no key matches.
    const option* o = find(key);
    if (o == nullptr) {
      // "--seed=42": the value written into the same argument.
      const std::size_t eq = word.find('=');
      if (eq != std::string::npos) {
        key = word.substr(0, eq);
        o = find(key);
        if (o != nullptr && o->takes != kind::flag)
          inline_value = word.substr(eq + 1);
        else
          o = nullptr;
      }
    }
    if (o == nullptr) return fault("unknown option '" + word + "'.\n");
    std::string value;
    if (o->takes != kind::flag) {
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < argc) {
        // Takes the next word whatever it looks like and steps past it: in "--seed -5" the -5 is
        // the value, not an option, and "--debug-shrink --long" names a file --long.
        value = argv[++i];
      } else {
        return fault("option '" + key + "' needs an argument.\n");
      }
    }
    std::int64_t number = 0;
    if (o->takes == kind::integer) {
      const std::optional<std::int64_t> n = QCheck::Test::parse_int(value);
      if (!n) {
        return fault("wrong argument '" + value + "'; option '" + key + "' expects an integer.\n");
      }
      number = *n;
    }
    o->apply(args, value, number);
  }
  // Each use adds its name in front: appended while parsing (inserting at the
  // front would make many uses quadratic), then turned round once.
  std::reverse(args.debug_shrink_list.begin(), args.debug_shrink_list.end());
  return args;
}

}  // namespace Cli
}  // namespace QCheck_base_runner
