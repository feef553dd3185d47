// The runner's standard streams when they cannot take its output: a full
// device, a closed descriptor, a pipe whose reader is gone; and a shrink log
// that cannot be written. Lost output is reported on standard error and
// never passes for success.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts the demo program as a child process with its standard output in a chosen state, then
// checks its exit status, its standard error and, where useful, its output or shrink log. demo
// does the forking, redirecting and collecting, and returns a run; the tests differ in the
// descriptors they spoil and the arguments they pass.
enum class out_to { full_device, closed, broken_pipe, captured };

struct run {
  std::string out;  ///< standard output, when captured
  std::string err;
  // Stays -1 for a child that did not exit normally, such as one ended by a signal.
  int status = -1;
};

// Reads until end of file and then closes fd, so the caller must not use it again. End of file
// comes only when every write end of the pipe is closed.
std::string read_all(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs the demo suite `only` with `args`, its standard output set up as
// `where`; `close_in_and_err` also closes descriptors 0 and 2.
run demo(out_to where, const std::string& only, std::vector<std::string> args,
         bool close_in_and_err = false) {
  args.insert(args.begin(), QCHECK_DEMO_PATH);
  int err[2], out[2];
  if (pipe(err) != 0 || pipe(out) != 0) std::abort();
  // Closed before the fork, so that neither process holds a read end and the child's writes fail.
  if (where == out_to::broken_pipe) close(out[0]);  // nobody will ever read
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (where == out_to::full_device) dup2(open("/dev/full", O_WRONLY), 1);
    if (where == out_to::closed) close(1);
    if (where == out_to::broken_pipe || where == out_to::captured) dup2(out[1], 1);
    signal(SIGPIPE, SIG_IGN);  // kept across exec: writes fail with EPIPE
    dup2(err[1], 2);
    // A new file takes the lowest free descriptor. With 0 closed, and 1 or 2 as well in some
    // tests, a file the program opens could land on a standard stream's number, which the shrink
    // log tests look for.
    close(0);
    if (close_in_and_err) close(2);
    setenv("QCHECK_DEMO_ONLY", only.c_str(), 1);
    unsetenv("QCHECK_MSG_INTERVAL");
    std::vector<char*> argv;
    // The pointers refer into args, which must stay unchanged until execv; the list has to end
    // with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the parent.
    _exit(127);
  }
  // The parent's own write ends must go first, or the reads below would never see end of file.
  close(err[1]);
  close(out[1]);
  run r;
  // Read before waiting, since a child blocked on a full pipe would never exit. For a broken pipe,
  // out[0] is already closed.
  if (where != out_to::broken_pipe) r.out = read_all(out[0]);
  r.err = read_all(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RunnerStreams, LostOutputIsReported) {
  struct row {
    const char* what;
    out_to where;
    std::string only;
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const std::string full = "Error writing standard output: No space left on device\n";
  // Lost output turns a success into status 2, while a failing test or a bad option keeps its 1.
  // The error text is compared whole, so the message must appear once and alone.
  const row rows[] = {
      {"full device, passing", out_to::full_device, "passing", {"-s", "1"}, full, 2},
      {"full device, failing keeps 1", out_to::full_device, "failing", {"-s", "1"}, full, 1},
      {"full device, help", out_to::full_device, "passing", {"-help"}, full, 2},
      {"full device, bad option keeps 1", out_to::full_device, "passing", {"--frob"}, full, 1},
      {"closed, passing",
       out_to::closed,
       "passing",
       {"-s", "1"},
       "Error writing standard output: Bad file descriptor\n",
       2},
      {"closed, failing keeps 1",
       out_to::closed,
       "failing",
       {"-s", "1"},
       "Error writing standard output: Bad file descriptor\n",
       1},
      {"pipe without reader",
       out_to::broken_pipe,
       "passing",
       {"-s", "1", "-v"},
       "Error writing standard output: Broken pipe\n",
       2},
  };
  for (const row& r : rows) {
    const run o = demo(r.where, r.only, r.args);
    EXPECT_EQ(o.err, r.err) << r.what;
    EXPECT_EQ(o.status, r.status) << r.what;
  }
}

TEST(RunnerStreams, ClosedStandardOutputIsNotTheShrinkLog) {
  const std::string path = ::testing::TempDir() + "qcheck_streams_log";
  const run o =
      demo(out_to::closed, "failing", {"-s", "42", "--no-colors", "--debug-shrink", path});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "Error writing standard output: Bad file descriptor\n");
  const std::string log = read_file(path);
  EXPECT_THAT(log, StartsWith("\n~~~ Shrink "));
  // The seed line and the failure report belong to standard output; finding them here would mean
  // the log had taken over descriptor 1.
  EXPECT_THAT(log, Not(HasSubstr("random seed")));
  EXPECT_THAT(log, Not(HasSubstr("Failure")));
  std::remove(path.c_str());
}

TEST(RunnerStreams, ClosedInputAndErrorDoNotDisturbTheRun) {
  const std::string path = ::testing::TempDir() + "qcheck_streams_log2";
  const run o =
      demo(out_to::captured, "failing", {"-s", "42", "--no-colors", "--debug-shrink", path}, true);
  EXPECT_EQ(o.status, 1);
  EXPECT_THAT(o.out, StartsWith("random seed: 42\n\n--- Failure"));
  EXPECT_THAT(read_file(path), StartsWith("\n~~~ Shrink "));
  std::remove(path.c_str());
}

TEST(RunnerStreams, UnwritableShrinkLogReportedOnce) {
  const run o =
      demo(out_to::captured, "failing", {"-s", "42", "--no-colors", "--debug-shrink", "/dev/full"});
  // The run takes three shrink steps, yet the whole of standard error is a single message.
  EXPECT_EQ(o.err, "Error writing the shrink log /dev/full: No space left on device\n");
  EXPECT_THAT(o.out, HasSubstr("Test sum below 10 failed (3 shrink steps)"));
  EXPECT_EQ(o.status, 1);
}

}  // namespace
