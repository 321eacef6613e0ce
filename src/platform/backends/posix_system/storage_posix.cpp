// Linux and any other POSIX system but macOS: fsync, and the time in st_mtim.
#include "platform/backends/posix_system/storage.hpp"

#include <errno.h>
#include <unistd.h>

namespace platform {

int FlushToStorage(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int64_t ModificationTime(const struct stat& status) {
  return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace platform
