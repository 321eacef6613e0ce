#include "platform/backends/posix_dos/file_copy.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_calls.hpp"

namespace platform {

namespace {

// The buffer is on the heap: under a tight limit a want of memory then ends the
// program with "Out of memory", where a stack that cannot grow would kill it.
CopyResult CopyThroughBuffer(int source, int destination) {
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {errno, true};
    if (got == 0) return {};
    if (!WriteAll(destination, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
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
