#include "platform/backends/posix_system/posix_fd.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <errno.h>

namespace platform {

int OpenUninherited(const char* path, int flags) {
  // openat, not open: musl's open follows O_CLOEXEC with an fcntl of its own, for
  // kernels long gone, where openat hands the flag to the kernel alone.
  return ::openat(AT_FDCWD, path, flags | O_CLOEXEC);
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

void UniqueFd::Reset(int fd) {
  Close();
  fd_ = fd;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

bool WriteAll(int fd, base::Text bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

int OpenPipe(int (&ends)[2]) {
  if (::pipe(ends) != 0) return errno;
  for (const int fd : ends) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return 0;
}

}  // namespace platform
