#include "platform/backends/win32_system/system_errors.hpp"

#include <windows.h>

#include <optional>

namespace platform {

namespace {

struct ErrorEntry {
  unsigned long error;
  Failure starting;
  std::optional<FileError> file_error;
  WriteError write_error;
};

constexpr Failure kIllegal = Failure::IllegalFunctionCall;
constexpr Failure kMemory = Failure::OutOfMemory;
constexpr WriteError kCannotWrite = WriteError::CannotWrite;

// An error that is not listed is an Illegal function call where a program was
// started, no file error of its own, and a file of the program's own that cannot
// be written. A file of the program's own is refused for what stands in its way
// before it is made: access denied that comes later is its folder's.
constexpr ErrorEntry kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_PATH_NOT_FOUND, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_INVALID_NAME, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_BAD_NETPATH, kIllegal, FileError::NotFound, kCannotWrite},
    {ERROR_ACCESS_DENIED, kIllegal, FileError::AccessDenied, WriteError::ReadOnlyFolder},
    {ERROR_SHARING_VIOLATION, kIllegal, FileError::InUse, WriteError::InUse},
    {ERROR_LOCK_VIOLATION, kIllegal, FileError::InUse, WriteError::InUse},
    {ERROR_WRITE_PROTECT, kIllegal, FileError::ReadOnly, WriteError::ReadOnlyFolder},
    {ERROR_DIRECTORY, kIllegal, FileError::NotAFile, WriteError::NotAFile},
    {ERROR_TOO_MANY_OPEN_FILES, kIllegal, FileError::TooManyFiles, WriteError::TooManyFiles},
    {ERROR_DISK_FULL, kIllegal, FileError::DiskFull, WriteError::DiskFull},
    {ERROR_HANDLE_DISK_FULL, kIllegal, FileError::DiskFull, WriteError::DiskFull},
    {ERROR_NOT_ENOUGH_MEMORY, kMemory, std::nullopt, kCannotWrite},
    {ERROR_OUTOFMEMORY, kMemory, std::nullopt, kCannotWrite},
    {ERROR_COMMITMENT_LIMIT, kMemory, std::nullopt, kCannotWrite},
};

constexpr ErrorEntry kUnlisted = {0, kIllegal, std::nullopt, kCannotWrite};

const ErrorEntry& EntryOf(unsigned long error) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.error == error) return entry;
  }
  return kUnlisted;
}

}  // namespace

Failure FailureOfStarting(unsigned long error) { return EntryOf(error).starting; }

FileError FileErrorOf(unsigned long error, FileError otherwise) {
  return EntryOf(error).file_error.value_or(otherwise);
}

WriteError WriteErrorOf(unsigned long error) { return EntryOf(error).write_error; }

}  // namespace platform
