// What the byte files of both programs ask of each POSIX system its own way: a
// file's modification time as its status holds it, and the flush of a file past
// the drive's own cache. Two bodies, chosen by CMake: storage_darwin.cpp, and
// storage_posix.cpp for every other system. Written in the shared code's subset
// of C++ (base/).
#pragma once

#include <stdint.h>
#include <sys/stat.h>

namespace platform {

/// Flushes the data and the metadata of the file open as `fd` to the storage
/// itself, past the drive's own cache where the system can: 0, or the errno.
int FlushToStorage(int fd);

/// The modification time that `status` holds, in nanoseconds.
int64_t ModificationTime(const struct stat& status);

}  // namespace platform
