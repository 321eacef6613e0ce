#include "platform/faces/byte_files.hpp"

#include "base/array.hpp"

namespace platform {

namespace {

// In the order of FileError.
constexpr base::Array<base::Text, 13> kDosMessages = {{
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
static_assert(kDosMessages.size() == static_cast<size_t>(FileError::InUse) + 1);

}  // namespace

base::Text DosMessage(FileError error) { return kDosMessages[static_cast<size_t>(error)]; }

base::Optional<ChangedBytes> FindChangedBytes(base::Span<const uint8_t> loaded,
                                              base::Span<const uint8_t> bytes) {
  size_t first = 0;
  while (first < bytes.size() && bytes[first] == loaded[first]) ++first;
  if (first == bytes.size()) return base::kNone;
  size_t last = bytes.size() - 1;
  while (bytes[last] == loaded[last]) --last;
  return ChangedBytes{first, last - first + 1};
}

bool WithinOneSector(ChangedBytes changed) {
  return changed.first / kSectorSize == (changed.first + changed.count - 1) / kSectorSize;
}

base::Optional<FileError> RefusedSize(uint64_t size) {
  if (size == 0) return FileError::Empty;
  if (size > kMaxFileSize) return FileError::TooLarge;
  return base::kNone;
}

}  // namespace platform
