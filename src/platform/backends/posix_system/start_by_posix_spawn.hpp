// A program started with posix_spawn, where the system's own spawn serves: it
// makes every signal's action the default in the child, and no signal blocked.
#pragma once

#include <sys/types.h>

namespace platform {

/// As StartProgram.
int StartByPosixSpawn(const char* path, char* const argv[], const int (&standard)[3], pid_t& child);

}  // namespace platform
