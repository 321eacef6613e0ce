#include "platform/backends/win32_dos/win32_byte_files.hpp"

#include <windows.h>

#include "base/utility.hpp"
#include "platform/backends/win32_system/file_errors.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_text.hpp"
#include "platform/faces/temporary_name.hpp"

namespace platform {

namespace {

base::Optional<FileError> WriteFailure(DWORD error) { return FileErrorOf(error, FileError::CannotWrite); }

// The path of the file open as `file`, through every link; empty when unknown.
base::String FinalPathOf(HANDLE file) {
  base::WideString path;
  path.resize(32768);
  const DWORD length = ::GetFinalPathNameByHandleW(file, path.writable(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= path.size()) return {};
  return Narrow(base::Span<const wchar_t>(path.data(), length));
}

// The stamp of the file open as `file`: its size and its last write time.
base::Optional<FileStamp> StampOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(file, &information) == 0) return base::kNone;
  const auto high = [](DWORD upper, DWORD lower) { return (uint64_t{upper} << 32) | lower; };
  return FileStamp{high(information.nFileSizeHigh, information.nFileSizeLow),
                   static_cast<int64_t>(high(information.ftLastWriteTime.dwHighDateTime,
                                             information.ftLastWriteTime.dwLowDateTime))};
}

// The stamp of the file at `path`, opened anew: the times of a file are brought up
// to date when a handle that wrote it is closed.
base::Optional<FileStamp> StampOf(const base::WideString& path) {
  UniqueHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return base::kNone;
  return StampOf(file.get());
}

// The changed bytes, all within one sector, written at their offset with one
// write: the file keeps its identity and needs no new disk space.
base::Optional<FileError> WriteInPlace(UniqueHandle file, size_t first, base::Span<const uint8_t> changed) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(first & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(first) >> 32);
  DWORD written = 0;
  if (::WriteFile(file.get(), changed.data(), static_cast<DWORD>(changed.size()), &written, &at) == 0) {
    return WriteFailure(::GetLastError());
  }
  if (written != changed.size()) return FileError::DiskFull;
  if (!file.Close()) return WriteFailure(::GetLastError());
  return base::kNone;
}

// Why the file at `target` no longer holds `loaded`, byte for byte: another
// program changed it since it was loaded, even where its stamp does not show it
// (a last write time put back); kNone when it holds them.
base::Optional<FileError> ChangedSince(const base::WideString& target, base::Span<const uint8_t> loaded) {
  UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return WriteFailure(::GetLastError());
  const auto stamp = StampOf(file.get());
  if (!stamp) return WriteFailure(::GetLastError());
  if (stamp->size != loaded.size()) return FileError::ChangedSinceLoaded;
  uint8_t piece[kSectorSize];
  for (size_t at = 0; at < loaded.size();) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(base::Min(sizeof piece, loaded.size() - at));
    if (::ReadFile(file.get(), piece, want, &got, nullptr) == 0) return WriteFailure(::GetLastError());
    if (got == 0) return FileError::ChangedSinceLoaded;
    for (DWORD i = 0; i < got; ++i) {
      if (piece[i] != loaded[at + i]) return FileError::ChangedSinceLoaded;
    }
    at += got;
  }
  return base::kNone;
}

// A complete new copy beside the file, flushed to the disk and moved over it,
// once the file is seen to hold still what was loaded.
base::Optional<FileError> ReplaceWhole(const base::WideString& target, DWORD attributes,
                                       base::Span<const uint8_t> loaded, base::Span<const uint8_t> bytes) {
  const base::WideString temporary = TemporaryNameOf(target);
  const DWORD kept = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  UniqueHandle copy(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!copy) return WriteFailure(::GetLastError());
  auto fail = [&](base::Optional<FileError> error) {
    copy.Close();
    ::DeleteFileW(temporary.c_str());
    return error;
  };
  const base::Text whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const unsigned long error = WriteAll(copy.get(), whole); error != 0) return fail(WriteFailure(error));
  if (::FlushFileBuffers(copy.get()) == 0) return fail(WriteFailure(::GetLastError()));
  if (!copy.Close()) return fail(WriteFailure(::GetLastError()));
  if (const auto changed = ChangedSince(target, loaded)) return fail(changed);
  if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
      0) {
    return fail(WriteFailure(::GetLastError()));
  }
  return base::kNone;
}

}  // namespace

LoadedFile Win32ByteFiles::Load(base::Text name) {
  const base::WideString wide = Widen(name);
  UniqueHandle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    // A folder opens as no file (access denied); only then are its attributes asked.
    const DWORD error = ::GetLastError();
    const DWORD attributes = error == ERROR_ACCESS_DENIED ? ::GetFileAttributesW(wide.c_str()) : 0;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return NotLoaded(FileError::NotAFile);
    }
    return NotLoaded(FileErrorOf(error, FileError::CannotRead));
  }
  // Devices ("con", "nul", "com1") have names in every directory; they are no files.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return NotLoaded(FileError::NotAFile);
  const auto stamp = StampOf(file.get());
  if (!stamp) return NotLoaded(FileErrorOf(::GetLastError(), FileError::CannotRead));
  if (const auto refused = RefusedSize(stamp->size)) return NotLoaded(*refused);

  LoadedFile loaded;
  loaded.path = FinalPathOf(file.get());
  if (loaded.path.empty()) loaded.path = base::String(name);
  loaded.stamp = *stamp;
  loaded.bytes.resize(static_cast<size_t>(stamp->size));
  size_t got = 0;
  while (got < loaded.bytes.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(base::Min<size_t>(loaded.bytes.size() - got, 1u << 20));
    if (::ReadFile(file.get(), loaded.bytes.data() + got, want, &n, nullptr) == 0) {
      return NotLoaded(FileErrorOf(::GetLastError(), FileError::CannotRead));
    }
    if (n == 0) return NotLoaded(FileError::ChangedWhileRead);
    got += n;
  }
  return loaded;
}

base::Optional<FileError> Win32ByteFiles::WriteBack(LoadedFile& loaded, base::Span<const uint8_t> bytes) {
  const base::WideString target = Widen(loaded.path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return WriteFailure(::GetLastError());
  // Read-only is refused even when nothing would change: a file that cannot be
  // written is never reported as written.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileError::ReadOnly;
  const auto changed = FindChangedBytes(loaded.bytes, bytes);
  if (!changed) return base::kNone;  // the file already holds exactly this
  UniqueHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return WriteFailure(::GetLastError());
  const auto stamp = StampOf(file.get());
  if (!stamp) return WriteFailure(::GetLastError());
  if (*stamp != loaded.stamp) return FileError::ChangedSinceLoaded;
  // A copy that a killed patcher left behind goes with the next write; one that
  // another patcher has open is not deleted.
  ::DeleteFileW(TemporaryNameOf(target).c_str());

  base::Optional<FileError> error;
  if (WithinOneSector(*changed)) {
    error = WriteInPlace(base::Move(file), changed->first, bytes.subspan(changed->first, changed->count));
  } else {
    file.Close();  // the copy is moved over the file, which must not be open then
    error = ReplaceWhole(target, attributes, loaded.bytes, bytes);
  }
  if (error) return error;
  loaded.bytes.assign(bytes);
  const auto written = StampOf(target);
  if (!written) return WriteFailure(::GetLastError());
  loaded.stamp = *written;
  return base::kNone;
}

}  // namespace platform
