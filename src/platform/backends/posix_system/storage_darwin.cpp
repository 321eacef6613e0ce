// macOS: F_FULLFSYNC, and the time in st_mtimespec.
#include "platform/backends/posix_system/storage.hpp"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// fsync leaves the data in the drive's cache on macOS; F_FULLFSYNC empties that too.
// File systems without it (some network and FAT ones) are flushed as fsync can.
int FlushToStorage(int fd) {
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
  return ::fsync(fd) == 0 ? 0 : errno;
}

int64_t ModificationTime(const struct stat& status) {
  return static_cast<int64_t>(status.st_mtimespec.tv_sec) * 1000000000 + status.st_mtimespec.tv_nsec;
}

}  // namespace platform
