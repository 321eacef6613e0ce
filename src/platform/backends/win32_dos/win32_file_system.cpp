#include "platform/backends/win32_dos/win32_file_system.hpp"

#include <string>

#include "platform/backends/win32_system/system_errors.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_text.hpp"
#include "platform/faces/temporary_name.hpp"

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

// A file of the program's own refused for `error`, with the report's words `failure`.
WriteRefusal Refused(WriteError error, Failure failure, unsigned long system_error) {
  return {error, failure, SystemMessage(system_error)};
}

// The same for a system error of making, writing or moving the file.
WriteRefusal Failed(Failure failure, unsigned long error) {
  return Refused(WriteErrorOf(error), failure, error);
}

// What stands at `path` and may not be written over: DOS opens neither a directory
// nor a read-only file for writing, and the system says access is denied to both.
std::optional<WriteRefusal> RefusalOfWhatStandsAt(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Refused(WriteError::NotAFile, Failure::PathFileAccess, ERROR_ACCESS_DENIED);
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Refused(WriteError::ReadOnlyFile, Failure::PathFileAccess, ERROR_ACCESS_DENIED);
  }
  return std::nullopt;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(file, &information) == 0) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

std::optional<WriteRefusal> Win32FileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::wstring path(Widen(name));
  if (auto refusal = RefusalOfWhatStandsAt(path)) return refusal;

  // A stale temporary goes first; the new one is created only where nothing of its
  // name is, so no link can lead the writing elsewhere.
  const std::wstring temporary = TemporaryNameOf(path);
  ::DeleteFileW(temporary.c_str());
  UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    return Failed(FailureOfOpening(error), error);
  }
  auto fail = [&](WriteRefusal refusal) {
    file.Close();
    ::DeleteFileW(temporary.c_str());
    return refusal;
  };
  if (const unsigned long error = WriteAll(file.get(), content); error != 0) {
    return fail(Failed(FailureOfWriting(error), error));
  }
  // The file keeps its identity when it is moved into place.
  const std::optional<FileIdentity> identity = IdentityOf(file.get());
  if (!file.Close()) {
    const DWORD error = ::GetLastError();
    return fail(Failed(FailureOfWriting(error), error));
  }
  if (::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    const DWORD error = ::GetLastError();
    // Another program that holds the file open shows only as access denied.
    if (HeldOpen(path))
      return fail(Refused(WriteError::InUse, Failure::PermissionDenied, ERROR_SHARING_VIOLATION));
    return fail(Failed(FailureOfOpening(error), error));
  }
  if (identity) {
    written_.Record(name, *identity);
  } else {
    written_.Forget(name);
  }
  return std::nullopt;
}

RemoveResult Win32FileSystem::Remove(std::string_view name) {
  RemoveResult result = RemoveResult::Removed;
  if (::DeleteFileW(Widen(name).c_str()) == 0) {
    const DWORD error = ::GetLastError();
    result = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RemoveResult::NotPresent
                                                                            : RemoveResult::Refused;
  }
  if (result != RemoveResult::Refused) {
    written_.Forget(name);
  }
  return result;
}

bool Win32FileSystem::Present(std::string_view name) {
  const DWORD attributes = ::GetFileAttributesW(Widen(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace platform
