// macOS: renamex_np's swap, fcopyfile, F_FULLFSYNC, the program's file from dyld,
// and select() for the terminal, as poll() there serves no devices.
#include "platform/backends/posix_system/system_calls.hpp"

#include <copyfile.h>
#include <fcntl.h>
#include <mach-o/dyld.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/backends/posix_system/poll_by_select.hpp"

namespace platform {

int ExchangeNames(const char* first, const char* second) {
  return ::renamex_np(first, second, RENAME_SWAP) == 0 ? 0 : errno;
}

// fcopyfile copies the data alone (the caller sets the permissions); a clone needs
// fclonefileat, which makes the destination itself and so cannot fill one that is
// already open.
int CopyWhole(int source, int destination) {
  if (::fcopyfile(source, destination, nullptr, COPYFILE_DATA) == 0) return 0;
  const int error = errno;
  // Whatever it wrote goes again, so that the next way starts from the beginning.
  if (::ftruncate(destination, 0) != 0 || ::lseek(destination, 0, SEEK_SET) != 0 ||
      ::lseek(source, 0, SEEK_SET) != 0)
    return errno;
  return error;
}

// fcopyfile copies whole files only: CopyWhole is its way.
ssize_t CopyInKernel(int, int, std::size_t) {
  errno = ENOSYS;
  return -1;
}

// fsync leaves the data in the drive's cache on macOS; F_FULLFSYNC empties that too.
// File systems without it (some network and FAT ones) are flushed as fsync can.
int FlushToStorage(int fd) {
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
  return ::fsync(fd) == 0 ? 0 : errno;
}

std::string RunningProgramPath() {
  std::string path(PATH_MAX, '\0');
  auto size = static_cast<std::uint32_t>(path.size());
  if (::_NSGetExecutablePath(path.data(), &size) != 0) {
    path.resize(size);  // the size it needs
    if (::_NSGetExecutablePath(path.data(), &size) != 0) return {};
  }
  // The path the program was started by, which can hold links and "." steps.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

std::int64_t ModificationTime(const struct stat& status) {
  return static_cast<std::int64_t>(status.st_mtimespec.tv_sec) * 1000000000 + status.st_mtimespec.tv_nsec;
}

int PollForInput(std::span<pollfd> descriptors, int timeout_ms) {
  return PollBySelect(descriptors, timeout_ms);
}

}  // namespace platform
