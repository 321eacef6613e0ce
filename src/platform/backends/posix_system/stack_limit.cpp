#include "platform/backends/posix_system/stack_limit.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// The top of the main thread's stack, as far as the program can tell it: the
// system puts the environment's strings there, above everything else the
// program starts with but its file's name.
std::uintptr_t StackTop() {
  auto top = reinterpret_cast<std::uintptr_t>(environ);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    top = std::max(top, reinterpret_cast<std::uintptr_t>(*entry) + std::strlen(*entry) + 1);
  }
  return top;
}

}  // namespace

std::optional<StackLimit> MainStackLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t top = StackTop();
  return StackLimit{static_cast<std::size_t>(limit.rlim_cur), top > here ? top - here : 0};
}

}  // namespace platform
