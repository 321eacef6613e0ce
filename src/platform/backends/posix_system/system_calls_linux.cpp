// Linux: renameat2's exchange, a clone by FICLONE, copy_file_range, the
// program's file from /proc, and a program started by vfork.
#include "platform/backends/posix_system/system_calls.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/backends/posix_system/signals.hpp"

extern char** environ;

namespace platform {

int ExchangeNames(const char* first, const char* second) {
  return ::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int CopyWhole(int source, int destination) { return ::ioctl(destination, FICLONE, source) == 0 ? 0 : errno; }

ssize_t CopyInKernel(int source, int destination, std::size_t count) {
  return ::copy_file_range(source, nullptr, destination, nullptr, count, 0);
}

std::string RunningProgramPath() {
  std::string program(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<std::size_t>(length) == program.size()) return {};
  program.resize(static_cast<std::size_t>(length));
  return program;
}

// glibc's posix_spawn sets all 64 signals' actions in the child, one call each,
// whatever they are. Here the child does only what it needs: it shares this
// program's memory until it becomes the other program, so the few signals this
// program handles or ignores get their default action back (RestoreDefaultSignals)
// while all are blocked; exec then finds no handler, and the mask is emptied last.
int StartProgram(const char* path, char* const argv[], const int (&standard)[3], pid_t& child) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  volatile int error = 0;  // the child's, when it cannot become the program
  const pid_t started = ::vfork();
  if (started == 0) {
    RestoreDefaultSignals();
    for (int fd = 0; fd < 3; ++fd) {
      // A descriptor already in its place keeps it, without close-on-exec.
      const bool placed = standard[fd] == fd ? ::fcntl(fd, F_SETFD, 0) == 0 : ::dup2(standard[fd], fd) == fd;
      if (!placed) {
        error = errno;
        ::_exit(127);
      }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path, argv, environ);
    error = errno;
    ::_exit(127);
  }
  const int failed = started < 0 ? errno : error;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (started > 0 && failed != 0) ::waitpid(started, nullptr, 0);
  if (failed != 0) return failed;
  child = started;
  return 0;
}

int PollForInput(std::span<pollfd> descriptors, int timeout_ms) {
  return ::poll(descriptors.data(), descriptors.size(), timeout_ms);
}

}  // namespace platform
