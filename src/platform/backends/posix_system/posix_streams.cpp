/*
 * Passes reads and writes straight to the descriptor, with no buffer between.
 */
#include "platform/backends/posix_system/posix_streams.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/backends/posix_system/posix_fd.hpp"

namespace platform {

std::ptrdiff_t DescriptorInput::Read(std::span<char> buffer) {
  while (true) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    // A 0, the end of the input, is returned as it is; only EINTR repeats the read.
    if (got >= 0 || errno != EINTR) return got < 0 ? -1 : got;
  }
}

bool DescriptorOutput::Write(std::string_view bytes) { return WriteAll(fd_, bytes); }

}  // namespace platform
