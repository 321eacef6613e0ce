#include "platform/backends/win32_system/system_errors.hpp"

#include <windows.h>

#include <optional>

namespace platform {

namespace {

struct ErrorEntry {
  unsigned long error;
  Failure opening;
  Failure writing;
  Failure starting;
  std::optional<FileError> file_error;
  WriteError write_error;
};

constexpr Failure kAccess = Failure::PathFileAccess;
constexpr Failure kDiskFull = Failure::DiskFull;
constexpr Failure kIllegal = Failure::IllegalFunctionCall;
constexpr Failure kMemory = Failure::OutOfMemory;
constexpr Failure kPermission = Failure::PermissionDenied;
constexpr Failure kTooMany = Failure::TooManyFiles;
constexpr WriteError kCannotWrite = WriteError::CannotWrite;

// An error that is not listed is a Path/File access error where a file was
// opened or written, an Illegal function call where a program was started, no
// file error of its own, and a file of the program's own that cannot be written.
// A file of the program's own is refused for what stands in its way before it is
// made: access denied that comes later is its folder's.
constexpr ErrorEntry kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, kAccess, kAccess, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_PATH_NOT_FOUND, kAccess, kAccess, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_INVALID_NAME, kAccess, kAccess, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_BAD_NETPATH, kAccess, kAccess, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_ACCESS_DENIED, kAccess, kAccess, kIllegal, FileError::AccessDenied, WriteError::ReadOnlyFolder},
    {ERROR_SHARING_VIOLATION, kPermission, kPermission, kIllegal, FileError::InUse, WriteError::InUse},
    {ERROR_LOCK_VIOLATION, kPermission, kPermission, kIllegal, FileError::InUse, WriteError::InUse},
    {ERROR_WRITE_PROTECT, kAccess, kAccess, kIllegal, FileError::ReadOnly, WriteError::ReadOnlyFolder},
    {ERROR_DIRECTORY, kAccess, kAccess, kIllegal, FileError::NotAFile, WriteError::NotAFile},
    {ERROR_TOO_MANY_OPEN_FILES, kTooMany, kAccess, kIllegal, FileError::TooManyFiles,
     WriteError::TooManyFiles},
    // Opening: no room for a new directory entry; writing: no room for the data.
    {ERROR_DISK_FULL, kTooMany, kDiskFull, kIllegal, FileError::DiskFull, WriteError::DiskFull},
    {ERROR_HANDLE_DISK_FULL, kTooMany, kDiskFull, kIllegal, FileError::DiskFull, WriteError::DiskFull},
    {ERROR_NOT_ENOUGH_MEMORY, kMemory, kMemory, kMemory, std::nullopt, kCannotWrite},
    {ERROR_OUTOFMEMORY, kMemory, kMemory, kMemory, std::nullopt, kCannotWrite},
    {ERROR_COMMITMENT_LIMIT, kMemory, kMemory, kMemory, std::nullopt, kCannotWrite},
};

constexpr ErrorEntry kUnlisted = {0, kAccess, kAccess, kIllegal, std::nullopt, kCannotWrite};

const ErrorEntry& EntryOf(unsigned long error) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.error == error) return entry;
  }
  return kUnlisted;
}

}  // namespace

Failure FailureOfOpening(unsigned long error) { return EntryOf(error).opening; }
Failure FailureOfWriting(unsigned long error) { return EntryOf(error).writing; }
Failure FailureOfStarting(unsigned long error) { return EntryOf(error).starting; }

FileError FileErrorOf(unsigned long error, FileError otherwise) {
  return EntryOf(error).file_error.value_or(otherwise);
}

WriteError WriteErrorOf(unsigned long error) { return EntryOf(error).write_error; }

}  // namespace platform
