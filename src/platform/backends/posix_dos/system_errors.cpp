#include "platform/backends/posix_dos/system_errors.hpp"

#include <cerrno>
#include <optional>

namespace platform {

namespace {

struct ErrorEntry {
  int error;
  Failure opening;
  Failure writing;
  Failure starting;
  std::optional<FileError> file_error;
  Shortage shortage;
};

constexpr Failure kAccess = Failure::PathFileAccess;
constexpr Failure kIllegal = Failure::IllegalFunctionCall;
constexpr Failure kPermission = Failure::PermissionDenied;
constexpr Failure kTooMany = Failure::TooManyFiles;
constexpr Failure kDiskFull = Failure::DiskFull;

// An error that is not listed is a Path/File access error where a file was
// opened or written (ELOOP, ENOTDIR, ...), an Illegal function call where a
// program was started, no file error of its own and no shortage.
constexpr ErrorEntry kErrorTable[] = {
    {ENOENT, kAccess, kAccess, kIllegal, FileError::NotFound, Shortage::None},
    {EACCES, kAccess, kAccess, kIllegal, FileError::AccessDenied, Shortage::None},
    {EPERM, kAccess, kAccess, kIllegal, FileError::AccessDenied, Shortage::None},
    {EROFS, kAccess, kAccess, kIllegal, FileError::ReadOnly, Shortage::None},
    {EISDIR, kAccess, kAccess, kIllegal, FileError::NotAFile, Shortage::None},
    {EAGAIN, kPermission, kPermission, kIllegal, std::nullopt, Shortage::Processes},
    {EBUSY, kPermission, kAccess, kIllegal, std::nullopt, Shortage::None},
    {ETXTBSY, kPermission, kAccess, kIllegal, std::nullopt, Shortage::None},
    {EMFILE, kTooMany, kAccess, kIllegal, std::nullopt, Shortage::Descriptors},
    {ENFILE, kTooMany, kAccess, kIllegal, std::nullopt, Shortage::Descriptors},
    // Opening: no room for a new directory entry; writing: no room for the data.
    {ENOSPC, kTooMany, kDiskFull, kIllegal, FileError::DiskFull, Shortage::Room},
    {EDQUOT, kTooMany, kDiskFull, kIllegal, FileError::DiskFull, Shortage::Room},
    {EFBIG, kAccess, kDiskFull, kIllegal, FileError::DiskFull, Shortage::Room},
    {ENOMEM, Failure::OutOfMemory, kAccess, Failure::OutOfMemory, std::nullopt, Shortage::Memory},
};

constexpr ErrorEntry kUnlisted = {0, kAccess, kAccess, kIllegal, std::nullopt, Shortage::None};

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

FileError FileErrorOf(int error, FileError otherwise) {
  return EntryOf(error).file_error.value_or(otherwise);
}

Shortage ShortageOf(int error) { return EntryOf(error).shortage; }

bool OutOfResources(int error) {
  const Shortage shortage = ShortageOf(error);
  return shortage == Shortage::Descriptors || shortage == Shortage::Processes || shortage == Shortage::Memory;
}

}  // namespace platform
