#include "platform/backends/win32_dos/win32_byte_files.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/backends/win32_dos/win32_file_system.hpp"
#include "platform/backends/win32_system/system_errors.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_text.hpp"

namespace platform {

namespace {

std::optional<FileError> WriteFailure(DWORD error) { return FileErrorOf(error, FileError::CannotWrite); }

// The path of the file open as `file`, through every link; empty when unknown.
std::string FinalPathOf(HANDLE file) {
  std::wstring path(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return Narrow(path);
}

// The stamp of the file open as `file`: its size and its last write time.
std::optional<FileStamp> StampOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(file, &information) == 0) return std::nullopt;
  const auto high = [](DWORD upper, DWORD lower) { return (std::uint64_t{upper} << 32) | lower; };
  return FileStamp{high(information.nFileSizeHigh, information.nFileSizeLow),
                   static_cast<std::int64_t>(high(information.ftLastWriteTime.dwHighDateTime,
                                                  information.ftLastWriteTime.dwLowDateTime))};
}

// The stamp of the file at `path`, opened anew: the times of a file are brought up
// to date when a handle that wrote it is closed.
std::optional<FileStamp> StampOf(const std::wstring& path) {
  UniqueHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  return StampOf(file.get());
}

// The changed bytes, all within one sector, written at their offset with one
// write: the file keeps its identity and needs no new disk space.
std::optional<FileError> WriteInPlace(UniqueHandle file, std::size_t first,
                                      std::span<const std::uint8_t> changed) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(first & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(first) >> 32);
  DWORD written = 0;
  if (::WriteFile(file.get(), changed.data(), static_cast<DWORD>(changed.size()), &written, &at) == 0) {
    return WriteFailure(::GetLastError());
  }
  if (written != changed.size()) return FileError::DiskFull;
  if (!file.Close()) return WriteFailure(::GetLastError());
  return std::nullopt;
}

// A complete new copy beside the file, flushed to the disk and moved over it.
std::optional<FileError> ReplaceWhole(const std::wstring& target, DWORD attributes,
                                      std::span<const std::uint8_t> bytes) {
  const std::wstring temporary = TemporaryNameOf(target);
  const DWORD kept = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  UniqueHandle copy(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!copy) return WriteFailure(::GetLastError());
  auto fail = [&](std::optional<FileError> error) {
    copy.Close();
    ::DeleteFileW(temporary.c_str());
    return error;
  };
  const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const unsigned long error = WriteAll(copy.get(), whole); error != 0) return fail(WriteFailure(error));
  if (::FlushFileBuffers(copy.get()) == 0) return fail(WriteFailure(::GetLastError()));
  if (!copy.Close()) return fail(WriteFailure(::GetLastError()));
  if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
      0) {
    return fail(WriteFailure(::GetLastError()));
  }
  return std::nullopt;
}

}  // namespace

LoadedFile Win32ByteFiles::Load(std::string_view name) {
  const std::wstring wide = Widen(name);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return NotLoaded(FileErrorOf(::GetLastError(), FileError::CannotRead));
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NotLoaded(FileError::NotAFile);
  UniqueHandle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return NotLoaded(FileErrorOf(::GetLastError(), FileError::CannotRead));
  // Devices ("con", "nul", "com1") have names in every directory; they are no files.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return NotLoaded(FileError::NotAFile);
  const auto stamp = StampOf(file.get());
  if (!stamp) return NotLoaded(FileErrorOf(::GetLastError(), FileError::CannotRead));
  if (const auto refused = RefusedSize(stamp->size)) return NotLoaded(*refused);

  LoadedFile loaded;
  loaded.path = FinalPathOf(file.get());
  if (loaded.path.empty()) loaded.path = std::string(name);
  loaded.stamp = *stamp;
  loaded.bytes.resize(static_cast<std::size_t>(stamp->size));
  std::size_t got = 0;
  while (got < loaded.bytes.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(loaded.bytes.size() - got, 1u << 20));
    if (::ReadFile(file.get(), loaded.bytes.data() + got, want, &n, nullptr) == 0) {
      return NotLoaded(FileErrorOf(::GetLastError(), FileError::CannotRead));
    }
    if (n == 0) return NotLoaded(FileError::ChangedWhileRead);
    got += n;
  }
  return loaded;
}

std::optional<FileError> Win32ByteFiles::WriteBack(LoadedFile& loaded, std::span<const std::uint8_t> bytes) {
  const std::wstring target = Widen(loaded.path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return WriteFailure(::GetLastError());
  // Read-only is refused even when nothing would change: a file that cannot be
  // written is never reported as written.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileError::ReadOnly;
  const auto changed = FindChangedBytes(loaded.bytes, bytes);
  if (!changed) return std::nullopt;  // the file already holds exactly this
  UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return WriteFailure(::GetLastError());
  const auto stamp = StampOf(file.get());
  if (!stamp) return WriteFailure(::GetLastError());
  if (*stamp != loaded.stamp) return FileError::ChangedSinceLoaded;
  // A copy that a killed patcher left behind goes with the next write; one that
  // another patcher has open is not deleted.
  ::DeleteFileW(TemporaryNameOf(target).c_str());

  std::optional<FileError> error;
  if (WithinOneSector(*changed)) {
    error = WriteInPlace(std::move(file), changed->first, bytes.subspan(changed->first, changed->count));
  } else {
    file.Close();  // the copy is moved over the file, which must not be open then
    error = ReplaceWhole(target, attributes, bytes);
  }
  if (error) return error;
  loaded.bytes.assign(bytes.begin(), bytes.end());
  const auto written = StampOf(target);
  if (!written) return WriteFailure(::GetLastError());
  loaded.stamp = *written;
  return std::nullopt;
}

}  // namespace platform
