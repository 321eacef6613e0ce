/*
 * Turns the pollfd list into a read set for one select() call, then turns the set that select()
 * leaves behind into revents and a count.
 */
#include "platform/backends/posix_system/poll_by_select.hpp"

#include <sys/select.h>

#include <algorithm>
#include <cerrno>

namespace platform {

int PollBySelect(std::span<pollfd> descriptors, int timeout_ms) {
  fd_set readable;
  FD_ZERO(&readable);
  int highest = -1;
  for (pollfd& descriptor : descriptors) {
    descriptor.revents = 0;
    if (descriptor.fd < 0) continue;
    // FD_SET on a descriptor beyond the set would write past it.
    if (descriptor.fd >= FD_SETSIZE) {
      errno = EINVAL;
      return -1;
    }
    FD_SET(descriptor.fd, &readable);
    highest = std::max(highest, descriptor.fd);
  }
  // select() takes seconds and microseconds, so 1500 ms becomes 1 s and 500000 us; a negative
  // timeout passes a null pointer instead, which waits without end.
  timeval timeout{timeout_ms / 1000, static_cast<suseconds_t>(timeout_ms % 1000) * 1000};
  const int result = ::select(highest + 1, &readable, nullptr, nullptr, timeout_ms < 0 ? nullptr : &timeout);
  if (result <= 0) return result;
  int ready = 0;
  for (pollfd& descriptor : descriptors) {
    if (descriptor.fd >= 0 && FD_ISSET(descriptor.fd, &readable)) {
      descriptor.revents = POLLIN;
      ++ready;
    }
  }
  return ready;
}

}  // namespace platform
