#include "platform/backends/posix_dos/file_copy.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/backends/posix_dos/posix_fd.hpp"
#include "platform/backends/posix_dos/system_calls.hpp"

namespace platform {

namespace {

CopyResult CopyThroughBuffer(int source, int destination) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {errno, true};
    if (got == 0) return {};
    if (!WriteAll(destination, std::string_view(buffer, static_cast<std::size_t>(got))))
      return {errno, false};
  }
}

}  // namespace

const KernelCopy kKernelCopy{CopyWhole, CopyInKernel};

CopyResult CopyContents(int source, int destination, off_t size, const KernelCopy& kernel) {
  // A whole copy that fails leaves the destination as it was: empty.
  if (size > 0 && kernel.whole(source, destination) == 0) return {};
  off_t copied = 0;
  while (copied < size) {
    const ssize_t done = kernel.copy_range(source, destination, static_cast<std::size_t>(size - copied));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    copied += done;
  }
  // The loop goes on from both offsets: it copies what is left, finds the real end
  // and meets again any error that stopped the kernel's copy, telling its side.
  return CopyThroughBuffer(source, destination);
}

}  // namespace platform
