/*
 * Probes descriptors 0 to 2, puts /dev/null on each closed one and keeps in a flag whether 1 was
 * among them, so the flag tells something only after ensure_open has run.
 */
#include "std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QCheck_base_runner::Std_streams {
namespace {

bool stdout_closed = false;

bool is_closed(int fd) {
  return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

}  // namespace

void ensure_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (!is_closed(fd)) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) {
      // Saved at once, as the fcntl call in is_closed can overwrite errno before the message is
      // built.
      const int err = errno;
      if (!is_closed(2)) {
        std::fprintf(stderr,
                     "Fatal error: descriptor %d is closed and /dev/null cannot be opened: %s\n",
                     fd, std::strerror(err));
      }
      std::_Exit(2);
    }
    // The lower descriptors are open by now, so `opened` is normally `fd`.
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
    // Never reset: a second call finds 1 open and leaves the earlier answer standing.
    if (fd == 1) stdout_closed = true;
  }
}

bool stdout_was_closed() noexcept {
  return stdout_closed;
}

}  // namespace QCheck_base_runner::Std_streams
