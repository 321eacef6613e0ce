#include "platform/faces/byte_files.hpp"

#include <array>

namespace platform {

namespace {

// In the order of FileError.
constexpr std::array<std::string_view, 13> kDosMessages = {{
    "File not found",
    "Access denied",
    "Access denied",
    "Access denied",
    "Access denied",
    "Access denied",
    "Insufficient disk space",
    "Access denied",
    "Access denied",
    "Access denied",
    "Access denied",
    "Too many open files",
    "Sharing violation",
}};
static_assert(kDosMessages.size() == static_cast<std::size_t>(FileError::InUse) + 1);

}  // namespace

std::string_view DosMessage(FileError error) { return kDosMessages[static_cast<std::size_t>(error)]; }

std::optional<ChangedBytes> FindChangedBytes(std::span<const std::uint8_t> loaded,
                                             std::span<const std::uint8_t> bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && bytes[first] == loaded[first]) ++first;
  if (first == bytes.size()) return std::nullopt;
  std::size_t last = bytes.size() - 1;
  while (bytes[last] == loaded[last]) --last;
  return ChangedBytes{first, last - first + 1};
}

bool WithinOneSector(ChangedBytes changed) {
  return changed.first / kSectorSize == (changed.first + changed.count - 1) / kSectorSize;
}

std::optional<FileError> RefusedSize(std::uint64_t size) {
  if (size == 0) return FileError::Empty;
  if (size > kMaxFileSize) return FileError::TooLarge;
  return std::nullopt;
}

}  // namespace platform
