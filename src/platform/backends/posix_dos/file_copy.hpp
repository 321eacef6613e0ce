// The contents of one open file copied into another as cheaply as the system
// allows: its own copy of a whole file (a clone that shares the source's blocks
// where the file system offers one), else a copy inside the kernel, else reading
// and writing through a buffer.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

/// The system's ways of copying, apart so that a test can take them away.
struct KernelCopy {
  /// Gives the empty `destination` all of `source` in one call: 0, or the errno,
  /// `destination` then still empty.
  int (*whole)(int source, int destination);
  /// Copies up to `count` bytes at both files' offsets and moves them on: the bytes
  /// copied, 0 at the source's end, or -1 with errno set.
  ssize_t (*copy_range)(int source, int destination, std::size_t count);
};

/// The ways this system offers; on a system without them both fail with ENOSYS.
extern const KernelCopy kKernelCopy;

/// How a copy ended: error 0 when complete, else the errno of the read or the write
/// that failed.
struct CopyResult {
  int error = 0;
  bool in_reading = false;
};

/// Copies all of `source`, `size` bytes long by its status, from its offset 0 to the
/// empty `destination`: whole, else copy_range, else a read and write loop. Each
/// way takes over where the one before stopped for any reason (not offered between
/// these two files, an end before the size, an error), and only the loop's own
/// errors count: they tell the reading from the writing.
CopyResult CopyContents(int source, int destination, off_t size, const KernelCopy& kernel = kKernelCopy);

}  // namespace platform
