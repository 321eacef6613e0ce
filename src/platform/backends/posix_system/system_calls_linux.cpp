// Linux: renameat2's exchange, a clone by FICLONE, copy_file_range, the
// program's file from /proc, and a program started by clone.
#include "platform/backends/posix_system/system_calls.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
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

namespace {

// What a child started by StartProgram is to become, and its errno where it
// cannot: it shares this program's memory until then.
struct Becoming {
  const char* path;
  char* const* argv;
  const int* standard;
  int error;
};

// The child's own stack: one child at a time, and this program waits while the
// child runs on it, until it has become the other program.
alignas(16) char g_child_stack[32 * 1024];

int BecomeProgram(void* argument) {
  Becoming& becoming = *static_cast<Becoming*>(argument);
  RestoreDefaultSignals();
  for (int fd = 0; fd < 3; ++fd) {
    // A descriptor already in its place keeps it, without close-on-exec.
    const int from = becoming.standard[fd];
    if ((from == fd ? ::fcntl(fd, F_SETFD, 0) : ::dup2(from, fd)) < 0) {
      becoming.error = errno;
      ::_exit(127);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(becoming.path, becoming.argv, environ);
  becoming.error = errno;
  ::_exit(127);
}

}  // namespace

// glibc's posix_spawn sets all 64 signals' actions in the child, one call each,
// whatever they are. Here the child, started as glibc's is (clone with the
// memory shared and this program waiting until it execs), does only what it
// needs: the few signals this program handles or ignores get their default action
// back (RestoreDefaultSignals) while all are blocked, so that no handler of this
// program can run there; exec then finds none, and the mask is emptied last.
int StartProgram(const char* path, char* const argv[], const int (&standard)[3], pid_t& child) {
  Becoming becoming{path, argv, standard, 0};
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  const pid_t started = ::clone(BecomeProgram, g_child_stack + sizeof g_child_stack,
                                CLONE_VM | CLONE_VFORK | SIGCHLD, &becoming);
  const int failed = started < 0 ? errno : becoming.error;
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
