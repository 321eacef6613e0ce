#include "platform/backends/posix_system/system_errors.hpp"

#include <cerrno>

namespace platform {

namespace {

struct ErrorEntry {
  int error;
  Failure opening;
  Failure writing;
  Failure starting;
  WriteError write_error;
  Shortage shortage;
};

constexpr Failure kAccess = Failure::PathFileAccess;
constexpr Failure kDiskFull = Failure::DiskFull;
constexpr Failure kIllegal = Failure::IllegalFunctionCall;
constexpr Failure kMemory = Failure::OutOfMemory;
constexpr Failure kPermission = Failure::PermissionDenied;
constexpr Failure kTooMany = Failure::TooManyFiles;
constexpr WriteError kCannotWrite = WriteError::CannotWrite;
constexpr WriteError kFolder = WriteError::ReadOnlyFolder;

// An error that is not listed is a Path/File access error where a file was
// opened or written, an Illegal function call where a program was started, a file
// of the program's own that cannot be written, and no shortage (the errors of
// files loaded and written back are in file_errors.cpp). A file of the program's
// own is refused for what stands in its way before it is made: an error that
// comes later is one of its folder or its disk.
constexpr ErrorEntry kErrorTable[] = {
    {ENOENT, kAccess, kAccess, kIllegal, kCannotWrite, Shortage::None},
    {EACCES, kAccess, kAccess, kIllegal, kFolder, Shortage::None},
    {EPERM, kAccess, kAccess, kIllegal, kFolder, Shortage::None},
    {EROFS, kAccess, kAccess, kIllegal, kFolder, Shortage::None},
    {EISDIR, kAccess, kAccess, kIllegal, WriteError::NotAFile, Shortage::None},
    {EAGAIN, kPermission, kPermission, kIllegal, WriteError::InUse, Shortage::Processes},
    {EBUSY, kPermission, kAccess, kIllegal, WriteError::InUse, Shortage::None},
    {ETXTBSY, kPermission, kAccess, kIllegal, WriteError::InUse, Shortage::None},
    {EMFILE, kTooMany, kAccess, kIllegal, WriteError::TooManyFiles, Shortage::Descriptors},
    {ENFILE, kTooMany, kAccess, kIllegal, WriteError::TooManyFiles, Shortage::Descriptors},
    // Opening: no room for a new directory entry; writing: no room for the data.
    {ENOSPC, kTooMany, kDiskFull, kIllegal, WriteError::DiskFull, Shortage::Room},
    {EDQUOT, kTooMany, kDiskFull, kIllegal, WriteError::DiskFull, Shortage::Room},
    {EFBIG, kAccess, kDiskFull, kIllegal, WriteError::DiskFull, Shortage::Room},
    {ENOMEM, kMemory, kMemory, kMemory, kCannotWrite, Shortage::Memory},
};

constexpr ErrorEntry kUnlisted = {0, kAccess, kAccess, kIllegal, kCannotWrite, Shortage::None};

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

WriteError WriteErrorOf(int error) { return EntryOf(error).write_error; }

Shortage ShortageOf(int error) { return EntryOf(error).shortage; }

bool OutOfResources(int error) {
  const Shortage shortage = ShortageOf(error);
  return shortage == Shortage::Descriptors || shortage == Shortage::Processes || shortage == Shortage::Memory;
}

}  // namespace platform
