#include "platform/backends/win32_dos/system_errors.hpp"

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
};

constexpr Failure kAccess = Failure::PathFileAccess;
constexpr Failure kIllegal = Failure::IllegalFunctionCall;
constexpr Failure kPermission = Failure::PermissionDenied;
constexpr Failure kMemory = Failure::OutOfMemory;

// An error that is not listed is a Path/File access error where a file was
// opened or written, an Illegal function call where a program was started, and
// no file error of its own.
constexpr ErrorEntry kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, kAccess, kAccess, kIllegal, FileError::NotFound},
    {ERROR_PATH_NOT_FOUND, kAccess, kAccess, kIllegal, FileError::NotFound},
    {ERROR_INVALID_NAME, kAccess, kAccess, kIllegal, FileError::NotFound},
    {ERROR_BAD_NETPATH, kAccess, kAccess, kIllegal, FileError::NotFound},
    {ERROR_ACCESS_DENIED, kAccess, kAccess, kIllegal, FileError::AccessDenied},
    {ERROR_SHARING_VIOLATION, kPermission, kAccess, kIllegal, FileError::AccessDenied},
    {ERROR_LOCK_VIOLATION, kPermission, kPermission, kIllegal, FileError::AccessDenied},
    {ERROR_WRITE_PROTECT, kAccess, kAccess, kIllegal, FileError::ReadOnly},
    {ERROR_DIRECTORY, kAccess, kAccess, kIllegal, FileError::NotAFile},
    {ERROR_TOO_MANY_OPEN_FILES, Failure::TooManyFiles, kAccess, kIllegal, std::nullopt},
    // Opening: no room for a new directory entry; writing: no room for the data.
    {ERROR_DISK_FULL, Failure::TooManyFiles, Failure::DiskFull, kIllegal, FileError::DiskFull},
    {ERROR_HANDLE_DISK_FULL, Failure::TooManyFiles, Failure::DiskFull, kIllegal, FileError::DiskFull},
    {ERROR_NOT_ENOUGH_MEMORY, kMemory, kAccess, kMemory, std::nullopt},
    {ERROR_OUTOFMEMORY, kMemory, kAccess, kMemory, std::nullopt},
    {ERROR_COMMITMENT_LIMIT, kAccess, kAccess, kMemory, std::nullopt},
};

constexpr ErrorEntry kUnlisted = {0, kAccess, kAccess, kIllegal, std::nullopt};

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

}  // namespace platform
