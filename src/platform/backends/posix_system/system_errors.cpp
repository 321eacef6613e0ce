#include "platform/backends/posix_system/system_errors.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>

namespace platform {

namespace {

struct ErrorEntry {
  int error;
  Failure opening;
  Failure starting;
  std::optional<FileError> file_error;
  WriteError write_error;
  Shortage shortage;
};

constexpr Failure kAccess = Failure::PathFileAccess;
constexpr Failure kIllegal = Failure::IllegalFunctionCall;
constexpr Failure kPermission = Failure::PermissionDenied;
constexpr Failure kTooMany = Failure::TooManyFiles;
constexpr WriteError kCannotWrite = WriteError::CannotWrite;
constexpr WriteError kFolder = WriteError::ReadOnlyFolder;

// An error that is not listed is a Path/File access error where a file was
// opened, an Illegal function call where a program was started, no file error of
// its own, a file of the program's own that cannot be written, and no shortage.
// A file of the program's own is refused for what stands in its way before it is
// made: an error that comes later is one of its folder or its disk.
constexpr ErrorEntry kErrorTable[] = {
    {ENOENT, kAccess, kIllegal, FileError::NotFound, kCannotWrite, Shortage::None},
    {EACCES, kAccess, kIllegal, FileError::AccessDenied, kFolder, Shortage::None},
    {EPERM, kAccess, kIllegal, FileError::AccessDenied, kFolder, Shortage::None},
    {EROFS, kAccess, kIllegal, FileError::ReadOnly, kFolder, Shortage::None},
    {EISDIR, kAccess, kIllegal, FileError::NotAFile, WriteError::NotAFile, Shortage::None},
    {EAGAIN, kPermission, kIllegal, std::nullopt, WriteError::InUse, Shortage::Processes},
    {EBUSY, kPermission, kIllegal, std::nullopt, WriteError::InUse, Shortage::None},
    {ETXTBSY, kPermission, kIllegal, std::nullopt, WriteError::InUse, Shortage::None},
    {EMFILE, kTooMany, kIllegal, FileError::TooManyFiles, WriteError::TooManyFiles, Shortage::Descriptors},
    {ENFILE, kTooMany, kIllegal, FileError::TooManyFiles, WriteError::TooManyFiles, Shortage::Descriptors},
    // No room for a new directory entry, or for the data.
    {ENOSPC, kTooMany, kIllegal, FileError::DiskFull, WriteError::DiskFull, Shortage::Room},
    {EDQUOT, kTooMany, kIllegal, FileError::DiskFull, WriteError::DiskFull, Shortage::Room},
    {EFBIG, kAccess, kIllegal, FileError::DiskFull, WriteError::DiskFull, Shortage::Room},
    {ENOMEM, Failure::OutOfMemory, Failure::OutOfMemory, std::nullopt, kCannotWrite, Shortage::Memory},
};

constexpr ErrorEntry kUnlisted = {0, kAccess, kIllegal, std::nullopt, kCannotWrite, Shortage::None};

const ErrorEntry& EntryOf(int error) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.error == error) return entry;
  }
  return kUnlisted;
}

}  // namespace

Failure FailureOfOpening(int error) { return EntryOf(error).opening; }
Failure FailureOfStarting(int error) { return EntryOf(error).starting; }

FileError FileErrorOf(int error, FileError otherwise) {
  return EntryOf(error).file_error.value_or(otherwise);
}

WriteError WriteErrorOf(int error) { return EntryOf(error).write_error; }

Shortage ShortageOf(int error) { return EntryOf(error).shortage; }

bool KeepsNoModes(int error) {
  // EOPNOTSUPP and ENOTSUP are one number on some systems and two on others.
  constexpr int kNoModes[] = {ENOSYS, EOPNOTSUPP, ENOTSUP, EPERM};
  return std::find(std::begin(kNoModes), std::end(kNoModes), error) != std::end(kNoModes);
}

bool OutOfResources(int error) {
  const Shortage shortage = ShortageOf(error);
  return shortage == Shortage::Descriptors || shortage == Shortage::Processes || shortage == Shortage::Memory;
}

}  // namespace platform
