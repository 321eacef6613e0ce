#include "platform/backends/win32_system/system_errors.hpp"

#include <windows.h>

#include <string>

#include "platform/backends/win32_system/win32_text.hpp"

namespace platform {

namespace {

struct ErrorEntry {
  unsigned long error;
  Failure opening;
  Failure writing;
  Failure starting;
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
// opened or written, an Illegal function call where a program was started, and a
// file of the program's own that cannot be written (the errors of files loaded
// and written back are in file_errors.cpp). A file of the program's own is
// refused for what stands in its way before it is made: access denied that comes
// later is its folder's.
constexpr ErrorEntry kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, kAccess, kAccess, kIllegal, kCannotWrite},
    {ERROR_PATH_NOT_FOUND, kAccess, kAccess, kIllegal, kCannotWrite},
    {ERROR_INVALID_NAME, kAccess, kAccess, kIllegal, kCannotWrite},
    {ERROR_BAD_NETPATH, kAccess, kAccess, kIllegal, kCannotWrite},
    {ERROR_ACCESS_DENIED, kAccess, kAccess, kIllegal, WriteError::ReadOnlyFolder},
    {ERROR_SHARING_VIOLATION, kPermission, kPermission, kIllegal, WriteError::InUse},
    {ERROR_LOCK_VIOLATION, kPermission, kPermission, kIllegal, WriteError::InUse},
    {ERROR_WRITE_PROTECT, kAccess, kAccess, kIllegal, WriteError::ReadOnlyFolder},
    {ERROR_DIRECTORY, kAccess, kAccess, kIllegal, WriteError::NotAFile},
    {ERROR_TOO_MANY_OPEN_FILES, kTooMany, kAccess, kIllegal, WriteError::TooManyFiles},
    // Opening: no room for a new directory entry; writing: no room for the data.
    {ERROR_DISK_FULL, kTooMany, kDiskFull, kIllegal, WriteError::DiskFull},
    {ERROR_HANDLE_DISK_FULL, kTooMany, kDiskFull, kIllegal, WriteError::DiskFull},
    {ERROR_NOT_ENOUGH_MEMORY, kMemory, kMemory, kMemory, kCannotWrite},
    {ERROR_OUTOFMEMORY, kMemory, kMemory, kMemory, kCannotWrite},
    {ERROR_COMMITMENT_LIMIT, kMemory, kMemory, kMemory, kCannotWrite},
};

constexpr ErrorEntry kUnlisted = {0, kAccess, kAccess, kIllegal, kCannotWrite};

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

WriteError WriteErrorOf(unsigned long error) { return EntryOf(error).write_error; }

std::string SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.' ||
                              message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) return "system error " + std::to_string(error);
  return std::string(Narrow(message));
}

}  // namespace platform
