#include "util/timeout.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace Util {
namespace {

// Set by the SIGALRM handler of prop_timeout, cleared when an alarm is armed
// or disarmed.
volatile std::sig_atomic_t alarm_fired = 0;

extern "C" void on_alarm(int) {
  alarm_fired = 1;
}

void install_alarm_handler() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_alarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls return early
  sigaction(SIGALRM, &action, nullptr);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);
}

void flush_output() noexcept {
  try {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
  } catch (...) {
  }
  std::fflush(nullptr);
}

[[noreturn]] void child(int seconds, const std::function<bool()>& body) noexcept {
  // The handler that prop_timeout may have installed in the parent would only
  // record the alarm: the child needs the default action, which ends it.
  std::signal(SIGALRM, SIG_DFL);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);
  alarm(static_cast<unsigned>(seconds));
  int status;
  try {
    status = body() ? 0 : 2;
  } catch (...) {
    status = 1;
  }
  alarm(0);
  flush_output();
  _exit(status);
}

int wait_for(pid_t pid, int options) {
  int status = 0;
  while (waitpid(pid, &status, options) < 0) {
    if (errno != EINTR) {
      throw Exn::Failure(std::string("Util.fork_prop_with_timeout: waitpid: ") +
                         std::strerror(errno));
    }
  }
  return status;
}

void check_seconds(int seconds, const char* who) {
  if (seconds < 0) throw Exn::Invalid_argument(std::string(who) + ": negative time limit");
}

}  // namespace

void check_timeout() {
  if (alarm_fired != 0) throw Timeout();
}

namespace detail {

alarm_guard::alarm_guard(int seconds) {
  check_seconds(seconds, "Util.prop_timeout");
  install_alarm_handler();
  alarm_fired = 0;
  alarm(static_cast<unsigned>(seconds));
}

alarm_guard::~alarm_guard() {
  if (armed_) {
    alarm(0);
    alarm_fired = 0;
  }
}

void alarm_guard::finish() {
  alarm(0);
  armed_ = false;
  bool fired = alarm_fired != 0;
  alarm_fired = 0;
  if (fired) throw Timeout();
}

bool run_forked(int seconds, const std::function<bool()>& body) {
  check_seconds(seconds, "Util.fork_prop_with_timeout");
  // Output still buffered here would otherwise be written twice: by the
  // parent and by the child, which inherits the buffers.
  flush_output();
  pid_t pid = fork();
  if (pid < 0) {
    throw Exn::Failure(std::string("Util.fork_prop_with_timeout: fork: ") + std::strerror(errno));
  }
  if (pid == 0) child(seconds, body);
  int status = wait_for(pid, WUNTRACED);
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0;
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGALRM) throw Timeout();
    return false;
  }
  // Stopped: it would hold its alarm until continued; end it rather than
  // leave it behind.
  kill(pid, SIGKILL);
  wait_for(pid, 0);
  return false;
}

}  // namespace detail
}  // namespace Util
