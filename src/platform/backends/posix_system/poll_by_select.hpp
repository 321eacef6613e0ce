// A wait for input in poll()'s form, made with select(), which every POSIX system
// serves for terminals too: macOS's poll() serves no devices.
#pragma once

#include <poll.h>

#include <span>

namespace platform {

/// As PollForInput: POLLIN in revents of each descriptor with input (or at its
/// end), negative descriptors passed over. -1 with EINVAL for a descriptor that
/// select() cannot hold (FD_SETSIZE or above).
int PollBySelect(std::span<pollfd> descriptors, int timeout_ms);

}  // namespace platform
