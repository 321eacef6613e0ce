// The stack of the program's main thread: how far the system lets it grow, and
// how much of that is taken already, so that a limit too small for the program is
// told before anything is done, not met half way as a crash.
#pragma once

#include <cstddef>
#include <optional>

namespace platform {

struct StackLimit {
  std::size_t limit;  ///< bytes, as the system's limit on the stack gives them
  std::size_t used;   ///< bytes taken when asked: the environment, the loader's, the frames so far
};

/// The stack's limit and what of it is taken at the caller; nullopt where nothing
/// limits it.
std::optional<StackLimit> MainStackLimit();

}  // namespace platform
