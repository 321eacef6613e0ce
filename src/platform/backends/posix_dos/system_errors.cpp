#include "platform/backends/posix_dos/system_errors.hpp"

#include <cerrno>

namespace platform {

namespace {

struct ErrorEntry {
  int error;
  Failure opening;
  Failure writing;
  Failure starting;
};

// An error that is not listed is a Path/File access error where a file was
// opened or written (EACCES, EPERM, EROFS, EISDIR, ENOTDIR, ENOENT, ELOOP, ...)
// and an Illegal function call where a program was started.
constexpr ErrorEntry kErrorTable[] = {
    {EAGAIN, Failure::PermissionDenied, Failure::PermissionDenied, Failure::IllegalFunctionCall},
    {EBUSY, Failure::PermissionDenied, Failure::PathFileAccess, Failure::IllegalFunctionCall},
    {ETXTBSY, Failure::PermissionDenied, Failure::PathFileAccess, Failure::IllegalFunctionCall},
    {EMFILE, Failure::TooManyFiles, Failure::PathFileAccess, Failure::IllegalFunctionCall},
    {ENFILE, Failure::TooManyFiles, Failure::PathFileAccess, Failure::IllegalFunctionCall},
    // Opening: no room for a new directory entry; writing: no room for the data.
    {ENOSPC, Failure::TooManyFiles, Failure::DiskFull, Failure::IllegalFunctionCall},
    {EDQUOT, Failure::TooManyFiles, Failure::DiskFull, Failure::IllegalFunctionCall},
    {EFBIG, Failure::PathFileAccess, Failure::DiskFull, Failure::IllegalFunctionCall},
    {ENOMEM, Failure::OutOfMemory, Failure::PathFileAccess, Failure::OutOfMemory},
};

constexpr ErrorEntry kUnlisted = {0, Failure::PathFileAccess, Failure::PathFileAccess,
                                  Failure::IllegalFunctionCall};

const ErrorEntry& EntryOf(int error) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.error == error) return entry;
  }
  return kUnlisted;
}

}  // namespace

Failure FailureOfOpening(int error) { return EntryOf(error).opening; }
Failure FailureOfWriting(int error) { return EntryOf(error).writing; }
Failure FailureOfStarting(int error) { return EntryOf(error).starting; }

}  // namespace platform
