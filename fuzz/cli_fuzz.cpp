// Fuzzes the runner's command-line parser with arbitrary argument vectors.
//
// Input: the arguments after the program name, separated by '\n' (a first
// byte 0x01 instead gives an empty vector, argc = 0). The parser must return
// one of its three outcomes, or raise Sys_error for a shrink log it cannot
// open, and the outcome must be the one an independent reading of the
// option table gives.
//
// "--debug-shrink FILE" creates FILE at once: the parser runs in a scratch
// directory of the target's own, every '/' of the input becomes '_', and the
// files are removed after each input, so nothing outside it is touched.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli.h"
#include "exn/exn.h"
#include "int_literal.h"

namespace {

namespace Cli = QCheck_base_runner::Cli;

std::string scratch;
int home_fd = -1;  // the working directory outside the parser's calls

void empty_scratch() {
  DIR* d = opendir(scratch.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") unlink((scratch + "/" + name).c_str());
  }
  closedir(d);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "cli_fuzz: %s\n", what.c_str());
  std::abort();
}

void require(bool ok, const std::string& what) {
  if (!ok) fail(what);
}

// The option table read on its own: the kind of argument each option takes.
enum class takes { none, integer, text };
std::optional<takes> table(std::string_view key) {
  if (key == "-v" || key == "--verbose" || key == "--colors" || key == "--no-colors" ||
      key == "--long" || key == "-bt")
    return takes::none;
  if (key == "-s" || key == "--seed") return takes::integer;
  if (key == "--debug-shrink" || key == "--debug-shrink-list") return takes::text;
  return std::nullopt;
}

struct expected {
  enum { args, help, bad, cannot_open } kind = args;
  std::string message;  // bad: the parser's message before the usage
  bool verbose = false, long_mode = false, colors = true, backtraces = false;
  std::int64_t seed = -1;
  std::string file;
  std::vector<std::string> names;
};

expected model(const std::vector<std::string>& words) {
  expected e;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.empty() || w[0] != '-') continue;
    if (w == "-help" || w == "--help") return e.kind = expected::help, e;
    std::string key = w;
    std::optional<std::string> value;
    std::optional<takes> t = table(w);
    if (!t && w.find('=') != std::string::npos) {
      key = w.substr(0, w.find('='));
      t = table(key);
      if (t && *t != takes::none) {
        value = w.substr(w.find('=') + 1);
      } else {
        t.reset();
      }
    }
    if (!t) return e.kind = expected::bad, e.message = "unknown option '" + w + "'.\n", e;
    if (*t != takes::none && !value) {
      if (i + 1 >= words.size())
        return e.kind = expected::bad, e.message = "option '" + key + "' needs an argument.\n", e;
      value = words[++i];
    }
    if (key == "-v" || key == "--verbose") e.verbose = true;
    if (key == "--colors") e.colors = true;
    if (key == "--no-colors") e.colors = false;
    if (key == "--long") e.long_mode = true;
    if (key == "-bt") e.backtraces = true;
    if (*t == takes::integer) {
      const std::optional<std::int64_t> n = Fuzz::native_literal(*value);
      if (!n) {
        e.kind = expected::bad;
        e.message = "wrong argument '" + *value + "'; option '" + key + "' expects an integer.\n";
        return e;
      }
      e.seed = *n;
    }
    if (key == "--debug-shrink") {
      // The scratch directory holds only plain files; a name that is empty,
      // "." or "..", or longer than a file name may be, cannot be opened.
      if (value->empty() || *value == "." || *value == ".." || value->size() > 255)
        return e.kind = expected::cannot_open, e;
      e.file = *value;
    }
    if (key == "--debug-shrink-list") e.names.insert(e.names.begin(), *value);
  }
  return e;
}

void check(const std::vector<std::string>& words, bool no_program) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const int argc = no_program ? 0 : static_cast<int>(words.size());
  const expected want = no_program ? expected{} : model(words);

  std::optional<std::variant<QCheck_base_runner::cli_args, Cli::help, Cli::bad>> got;
  // Relative file names of the parser land in the scratch folder.
  if (chdir(scratch.c_str()) != 0) fail("cannot enter the scratch folder");
  try {
    got = Cli::parse(argc, argv.data());
  } catch (const Exn::exception& e) {
    if (fchdir(home_fd) != 0) fail("cannot leave the scratch folder");
    require(e.name() == "Sys_error" && want.kind == expected::cannot_open,
            "unexpected exception " + Exn::standard_text(e));
    return;
  }
  if (fchdir(home_fd) != 0) fail("cannot leave the scratch folder");
  const std::string usage = Cli::usage();
  switch (want.kind) {
    case expected::help: {
      const auto* h = std::get_if<Cli::help>(&*got);
      require(h != nullptr && h->text == usage, "help request not reported");
      return;
    }
    case expected::bad: {
      const auto* b = std::get_if<Cli::bad>(&*got);
      require(b != nullptr, "malformed command line accepted: " + want.message);
      require(b->text == words[0] + ": " + want.message + usage, "wrong message " + b->text);
      return;
    }
    case expected::cannot_open:
      fail("an unopenable shrink log was accepted");
    case expected::args:
      break;
  }
  const auto* a = std::get_if<QCheck_base_runner::cli_args>(&*got);
  require(a != nullptr, "a well-formed command line was refused");
  require(a->verbose == want.verbose && a->long_mode == want.long_mode &&
              a->colors == want.colors && a->backtraces == want.backtraces,
          "wrong flags");
  require(a->seed == want.seed, "wrong seed");
  require(a->debug_shrink_file == want.file, "wrong shrink log name");
  require(static_cast<bool>(a->debug_shrink_out) == !want.file.empty(), "shrink log not opened");
  require(a->debug_shrink_list == want.names, "wrong shrink test names");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/stm-cli-fuzz-XXXXXX";
  home_fd = open(".", O_RDONLY | O_DIRECTORY);
  if (mkdtemp(dir) == nullptr || home_fd < 0) std::abort();
  scratch = dir;
  std::atexit([] {
    empty_scratch();
    rmdir(scratch.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const bool no_program = !in.empty() && in[0] == '\x01';
  if (no_program) in.remove_prefix(1);
  std::vector<std::string> words{"main"};
  std::string word;
  for (char c : in) {
    if (c == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      // argv entries end at a NUL; a '/' could lead out of the scratch folder.
      if (c == '\0') c = '?';
      word += c == '/' ? '_' : c;
    }
  }
  if (!in.empty()) words.push_back(word);
  if (words.size() > 64) return -1;
  check(words, no_program);
  empty_scratch();
  return 0;
}
