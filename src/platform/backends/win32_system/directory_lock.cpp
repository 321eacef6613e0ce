#include "platform/backends/win32_system/directory_lock.hpp"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "platform/backends/win32_system/system_errors.hpp"
#include "platform/backends/win32_system/win32_text.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

namespace {

// The current directory's path as the file system knows it: through junctions and
// links, with its drive or share. Its plain full path when that cannot be found.
std::wstring CurrentDirectoryPath() {
  UniqueHandle directory(::CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  std::wstring path(32768, L'\0');
  DWORD length = 0;
  if (directory) {
    length = ::GetFinalPathNameByHandleW(directory.get(), path.data(), static_cast<DWORD>(path.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= path.size()) {
    length = ::GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  }
  path.resize(length < path.size() ? length : 0);
  return path;
}

}  // namespace

std::wstring DirectoryLockName(std::wstring_view path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  std::wstring folded(path);
  if (!folded.empty()) {
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                    folded.data(), static_cast<int>(folded.size()), nullptr, nullptr, 0);
  }
  // A mutex name may hold no backslash and is limited in length: the path goes
  // into it as a 64-bit FNV-1a hash.
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t character : folded) {
    hash = (hash ^ static_cast<std::uint16_t>(character)) * 1099511628211ull;
  }
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"Global\\tintbay-directory-%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

DirectoryLock::DirectoryLock() {
  // Global, so that programs in other sessions (a remote one, another user's)
  // meet it too. A mutex another user created cannot be opened: that is busy too.
  const std::wstring name = DirectoryLockName(CurrentDirectoryPath());
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  const DWORD error = ::GetLastError();
  mutex_ = UniqueHandle(mutex);
  if (!mutex_ && error != ERROR_ACCESS_DENIED) {
    // Without the lock the program would run beside another one: it ends instead.
    throw PlatformFailure(FailureOfStarting(error), "the folder's lock", SystemMessage(error));
  }
  if (!mutex_) {
    busy_ = true;
  } else if (error == ERROR_ALREADY_EXISTS) {
    busy_ = true;
    mutex_.Close();
  }
}

}  // namespace platform
