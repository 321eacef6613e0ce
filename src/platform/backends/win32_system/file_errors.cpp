#include "platform/backends/win32_system/file_errors.hpp"

#include <windows.h>

namespace platform {

namespace {

struct FileErrorEntry {
  unsigned long error;
  FileError file_error;
};

// An error that is not listed names no cause of its own.
constexpr FileErrorEntry kFileErrors[] = {
    {ERROR_FILE_NOT_FOUND, FileError::NotFound},    {ERROR_PATH_NOT_FOUND, FileError::NotFound},
    {ERROR_INVALID_NAME, FileError::NotFound},      {ERROR_BAD_NETPATH, FileError::NotFound},
    {ERROR_ACCESS_DENIED, FileError::AccessDenied}, {ERROR_SHARING_VIOLATION, FileError::InUse},
    {ERROR_LOCK_VIOLATION, FileError::InUse},       {ERROR_WRITE_PROTECT, FileError::ReadOnly},
    {ERROR_DIRECTORY, FileError::NotAFile},         {ERROR_TOO_MANY_OPEN_FILES, FileError::TooManyFiles},
    {ERROR_DISK_FULL, FileError::DiskFull},         {ERROR_HANDLE_DISK_FULL, FileError::DiskFull},
};

}  // namespace

FileError FileErrorOf(unsigned long error, FileError otherwise) {
  for (const FileErrorEntry& entry : kFileErrors) {
    if (entry.error == error) return entry.file_error;
  }
  return otherwise;
}

}  // namespace platform
