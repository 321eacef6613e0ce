// The calls each POSIX system makes its own way: exchanging two names, copying a
// file's contents in one call, flushing a file to the storage itself, naming the
// running program's file, reading a file's modification time, and waiting for
// input from a terminal. The build takes
// one body of them: system_calls_linux.cpp, system_calls_darwin.cpp, or
// system_calls_posix.cpp for any other system, which offers no exchange and no
// copy of its own, flushes with fsync and names no program file. Every caller has
// a way on for what a system does not offer.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

/// Gives `first` the file of `second` and `second` that of `first`, in one step
/// that nothing sees half done: 0, or the errno (ENOENT when either is missing;
/// ENOSYS, EINVAL or ENOTSUP where the system or the file system has no exchange).
int ExchangeNames(const char* first, const char* second);

/// Gives the empty `destination` all the contents of `source` in one call, sharing
/// its blocks where the file system can: 0, or the errno, `destination` then still
/// empty and both offsets at 0.
int CopyWhole(int source, int destination);

/// Copies up to `count` bytes inside the kernel at both files' offsets and moves
/// them on: the bytes copied, 0 at the source's end, or -1 with errno set.
ssize_t CopyInKernel(int source, int destination, std::size_t count);

/// Flushes the data and the metadata of the file open as `fd` to the storage
/// itself, past the drive's own cache where the system can: 0, or the errno.
int FlushToStorage(int fd);

/// The running program's file, as an absolute path without links; empty where the
/// system does not tell it.
std::string RunningProgramPath();

/// The modification time that `status` holds, in nanoseconds.
std::int64_t ModificationTime(const struct stat& status);

/// Waits as poll() does, for no longer than `timeout_ms` (-1: for ever), until one
/// of `descriptors` has input (events POLLIN), with the call that serves terminals
/// on this system: the number of descriptors with revents set, 0 when the time ran
/// out, or -1 with errno set.
int PollForInput(std::span<pollfd> descriptors, int timeout_ms);

}  // namespace platform
