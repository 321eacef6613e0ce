#include "platform/backends/posix_system/file_errors.hpp"

#include <errno.h>

namespace platform {

namespace {

struct FileErrorEntry {
  int error;
  FileError file_error;
};

// An error that is not listed names no cause of its own.
constexpr FileErrorEntry kFileErrors[] = {
    {ENOENT, FileError::NotFound},
    {EACCES, FileError::AccessDenied},
    {EPERM, FileError::AccessDenied},
    {EROFS, FileError::ReadOnly},
    {EISDIR, FileError::NotAFile},
    {EMFILE, FileError::TooManyFiles},
    {ENFILE, FileError::TooManyFiles},
    // No room for the data, in the quota, or under the file-size limit.
    {ENOSPC, FileError::DiskFull},
    {EDQUOT, FileError::DiskFull},
    {EFBIG, FileError::DiskFull},
};

}  // namespace

FileError FileErrorOf(int error, FileError otherwise) {
  for (const FileErrorEntry& entry : kFileErrors) {
    if (entry.error == error) return entry.file_error;
  }
  return otherwise;
}

bool KeepsNoModes(int error) {
  // EOPNOTSUPP and ENOTSUP are one number on some systems and two on others.
  constexpr int kNoModes[] = {ENOSYS, EOPNOTSUPP, ENOTSUP, EPERM};
  for (const int no_modes : kNoModes) {
    if (no_modes == error) return true;
  }
  return false;
}

}  // namespace platform
