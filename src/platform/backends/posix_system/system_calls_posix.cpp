// Any other POSIX system: only what POSIX itself offers. Every caller then takes its
// way on: a rename in place of the exchange, the read and write loop for a copy, and
// the patcher beside the aircraft files, as the program's own place is unknown. The
// terminal is waited for with select(), which every POSIX system serves for it.
#include "platform/backends/posix_system/system_calls.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/backends/posix_system/poll_by_select.hpp"

namespace platform {

int ExchangeNames(const char*, const char*) { return ENOSYS; }

int CopyWhole(int, int) { return ENOSYS; }

ssize_t CopyInKernel(int, int, std::size_t) {
  errno = ENOSYS;
  return -1;
}

int FlushToStorage(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

std::string RunningProgramPath() { return {}; }

std::int64_t ModificationTime(const struct stat& status) {
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

int PollForInput(std::span<pollfd> descriptors, int timeout_ms) {
  return PollBySelect(descriptors, timeout_ms);
}

}  // namespace platform
