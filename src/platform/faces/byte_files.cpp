#include "platform/faces/byte_files.hpp"

#include <array>

namespace platform {

namespace {

struct FileErrorText {
  std::string_view words;
  std::string_view dos_message;
};

// In the order of FileError.
constexpr std::array<FileErrorText, 11> kFileErrorTexts = {{
    {"file not found", "File not found"},
    {"not a file", "Access denied"},
    {"file is empty", "Access denied"},
    {"file is too large", "Access denied"},
    {"access denied", "Access denied"},
    {"file is read-only", "Access denied"},
    {"disk full", "Insufficient disk space"},
    {"file changed while read", "Access denied"},
    {"file changed since loaded", "Access denied"},
    {"file cannot be read", "Access denied"},
    {"file cannot be written", "Access denied"},
}};
static_assert(kFileErrorTexts.size() == static_cast<std::size_t>(FileError::CannotWrite) + 1);

constexpr bool AllWordsFit() {
  for (const FileErrorText& text : kFileErrorTexts) {
    if (text.words.empty() || text.words.size() > kMaxErrorWords) return false;
  }
  return true;
}
static_assert(AllWordsFit(), "a failed-job notice shows each error's words whole");

}  // namespace

std::string_view FileErrorWords(FileError error) {
  return kFileErrorTexts[static_cast<std::size_t>(error)].words;
}

std::string_view DosMessage(FileError error) {
  return kFileErrorTexts[static_cast<std::size_t>(error)].dos_message;
}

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
