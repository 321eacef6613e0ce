// The calls each POSIX system makes its own way for tintbay: exchanging two names,
// copying a file's contents in one call, naming the running program's file,
// starting a program, and waiting for input from a terminal. The build takes one body of them:
// system_calls_linux.cpp, system_calls_darwin.cpp, or system_calls_posix.cpp for
// any other system, which offers no exchange and no copy of its own and names no
// program file. Every caller has a way on for what a system does not offer. What
// the byte files of both programs ask of each system is in storage.hpp.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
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

/// The running program's file, as an absolute path without links; empty where the
/// system does not tell it.
std::string RunningProgramPath();

/// Starts the program file `path` with `argv` (its name first, a null pointer
/// last) and this program's environment, the descriptors `standard` names as its
/// standard input, output and error, as a new program starts: no signal blocked,
/// none of this program's handlers, and none of the signals this program ignores
/// itself ignored. 0 with `child` set, or the errno: ENOENT, EACCES, ENOEXEC and
/// the like where the file cannot be run, EAGAIN or ENOMEM where there is no
/// process or memory to start it.
int StartProgram(const char* path, char* const argv[], const int (&standard)[3], pid_t& child);

/// Waits as poll() does, for no longer than `timeout_ms` (-1: for ever), until one
/// of `descriptors` has input (events POLLIN), with the call that serves terminals
/// on this system: the number of descriptors with revents set, 0 when the time ran
/// out, or -1 with errno set.
int PollForInput(std::span<pollfd> descriptors, int timeout_ms);

}  // namespace platform
