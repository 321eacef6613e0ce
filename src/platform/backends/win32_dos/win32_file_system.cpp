#include "platform/backends/win32_dos/win32_file_system.hpp"

#include <windows.h>

#include <string>

#include "platform/backends/win32_system/system_errors.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_text.hpp"

namespace platform {

namespace {

// True when another program holds `path` open so that it cannot be replaced; the
// system then only says that access is denied.
bool HeldOpen(const std::wstring& path) {
  UniqueHandle probe(
      ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !probe && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

std::optional<WriteError> Win32FileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::wstring path = Widen(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // DOS opens neither a directory nor a read-only file for writing.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return WriteError::NotAFile;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return WriteError::ReadOnlyFile;
  }

  // A stale temporary goes first; the new one is created only where nothing of its
  // name is, so no link can lead the writing elsewhere.
  const std::wstring temporary = TemporaryNameOf(path);
  ::DeleteFileW(temporary.c_str());
  UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return WriteErrorOf(::GetLastError());
  auto fail = [&](WriteError error) {
    file.Close();
    ::DeleteFileW(temporary.c_str());
    return error;
  };
  if (const unsigned long error = WriteAll(file.get(), content); error != 0) return fail(WriteErrorOf(error));
  if (!file.Close()) return fail(WriteErrorOf(::GetLastError()));
  if (::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    const DWORD error = ::GetLastError();
    // Another program that holds the file open shows only as access denied.
    return fail(HeldOpen(path) ? WriteError::InUse : WriteErrorOf(error));
  }
  return std::nullopt;
}

RemoveResult Win32FileSystem::Remove(std::string_view name) {
  if (::DeleteFileW(Widen(name).c_str()) != 0) return RemoveResult::Removed;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RemoveResult::NotPresent
                                                                        : RemoveResult::Refused;
}

bool Win32FileSystem::Present(std::string_view name) {
  const DWORD attributes = ::GetFileAttributesW(Widen(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace platform
