// Linux: renameat2's exchange, a clone by FICLONE, copy_file_range, fsync, and the
// program's file from /proc.
#include "platform/backends/posix_system/system_calls.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

int ExchangeNames(const char* first, const char* second) {
  return ::renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// The clone neither uses nor moves the files' offsets, so a refusal leaves them where they were.
int CopyWhole(int source, int destination) { return ::ioctl(destination, FICLONE, source) == 0 ? 0 : errno; }

// Null offsets make the kernel use and advance the files' own, so a repeated call carries on where
// the last one ended.
ssize_t CopyInKernel(int source, int destination, std::size_t count) {
  return ::copy_file_range(source, nullptr, destination, nullptr, count, 0);
}

int FlushToStorage(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

std::string RunningProgramPath() {
  std::string program(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
  // readlink cuts a long path without an error, so a result that fills all 4096 bytes may be
  // incomplete and counts as unknown; 4095 is the longest accepted.
  if (length <= 0 || static_cast<std::size_t>(length) == program.size()) return {};
  program.resize(static_cast<std::size_t>(length));
  return program;
}

std::int64_t ModificationTime(const struct stat& status) {
  // The cast comes first so that the product is made in 64 bits: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

int PollForInput(std::span<pollfd> descriptors, int timeout_ms) {
  return ::poll(descriptors.data(), descriptors.size(), timeout_ms);
}

}  // namespace platform
