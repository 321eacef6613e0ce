// Whole files as bytes, found by their DOS names: loaded to be read or changed,
// and written back so that a file is never left partial or resized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Why a file could not be loaded or written back. One added later goes at the
/// end, where the patcher's exit status for it follows all that were given before.
enum class FileError {
  NotFound,
  NotAFile,
  Empty,
  TooLarge,
  AccessDenied,
  ReadOnly,
  DiskFull,
  ChangedWhileRead,
  ChangedSinceLoaded,  ///< its length or its modification time is no longer what it was
  CannotRead,
  CannotWrite,
  TooManyFiles,  ///< no descriptor or handle left to look for the file or open it
  InUse,         ///< held open by another program that shares it with none
};

/// How a want of descriptors is told, wherever a notice or an error line tells it.
inline constexpr std::string_view kTooManyFilesOpen = "too many files open";

/// The message DOS gives for `error`: "File not found", "Access denied",
/// "Insufficient disk space", "Too many open files" or "Sharing violation".
std::string_view DosMessage(FileError error);

/// Files larger than this are not loaded; aircraft files are a few kilobytes.
inline constexpr std::size_t kMaxFileSize = 16u << 20;
/// The unit a disk writes whole.
inline constexpr std::size_t kSectorSize = 512;

/// What a file's status tells of its content without reading it: a file whose
/// stamp is still the one it had when it was read has not been changed since.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  ///< the modification time, in the system's finest unit
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct LoadedFile {
  std::optional<FileError> error;  ///< set when the file could not be loaded
  std::string path;                ///< the name found on disk, whatever its case
  std::vector<std::uint8_t> bytes;
  FileStamp stamp;  ///< as the file was when its bytes were read
};

/// What Load gives for a file it could not load, for `error`.
inline LoadedFile NotLoaded(FileError error) {
  return LoadedFile{.error = error, .path = {}, .bytes = {}, .stamp = {}};
}

class ByteFiles {
 public:
  virtual ~ByteFiles() = default;
  /// Loads the whole of `name` from the current directory; the case of the name
  /// need not match. Refuses anything but a regular file, an empty file and one
  /// over kMaxFileSize. Changes nothing.
  virtual LoadedFile Load(std::string_view name) = 0;
  /// Makes the file that `file` was loaded from hold `bytes`, of the same length,
  /// and then `file` hold them too, with the file's new stamp. Changes within one
  /// sector are written in place with one write; larger ones go into a complete
  /// copy that is flushed and moved over the file. Refuses a read-only file (for
  /// every user) whether or not a byte would change, and a file whose stamp is no
  /// longer `file`'s: another program changed it meanwhile. Nothing is written
  /// when no byte changes. nullopt when done; a kill at any moment leaves the old
  /// content or the new one, whole.
  virtual std::optional<FileError> WriteBack(LoadedFile& file, std::span<const std::uint8_t> bytes) = 0;
};

/// The bytes in which a new content differs from the one loaded.
struct ChangedBytes {
  std::size_t first = 0;
  std::size_t count = 0;
};

/// From the first to the last byte that differs; nullopt when none does. Both
/// have the same length.
std::optional<ChangedBytes> FindChangedBytes(std::span<const std::uint8_t> loaded,
                                             std::span<const std::uint8_t> bytes);
/// True when all of `changed` lies within one sector, so one write lands it whole.
bool WithinOneSector(ChangedBytes changed);
/// Why a file of `size` bytes is not loaded: empty or too large; nullopt when it is.
std::optional<FileError> RefusedSize(std::uint64_t size);

}  // namespace platform
