#include "platform/faces/byte_files.hpp"

#include <string.h>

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

namespace {

constexpr size_t kWord = sizeof(uint64_t);

// Eight bytes at `at` as one word, in the machine's order: words that are equal
// hold equal bytes.
uint64_t WordAt(const uint8_t* bytes, size_t at) {
  uint64_t word = 0;
  memcpy(&word, bytes + at, kWord);
  return word;
}

}  // namespace

// A job changes a byte or a few of a file of a thousand: both ends are found a
// word at a time, and then the byte within the word.
base::Optional<ChangedBytes> FindChangedBytes(base::Span<const uint8_t> loaded,
                                              base::Span<const uint8_t> bytes) {
  const size_t size = bytes.size();
  const uint8_t* const a = loaded.data();
  const uint8_t* const b = bytes.data();
  size_t first = 0;
  while (first + kWord <= size && WordAt(a, first) == WordAt(b, first)) first += kWord;
  while (first < size && a[first] == b[first]) ++first;
  if (first == size) return base::kNone;
  size_t end = size;  // one past the last byte that differs
  while (end - first >= kWord && WordAt(a, end - kWord) == WordAt(b, end - kWord)) end -= kWord;
  while (a[end - 1] == b[end - 1]) --end;
  return ChangedBytes{first, end - first};
}

bool WithinOneSector(ChangedBytes changed) {
  // Bytes 510 to 513 give sectors 0 and 1, so the answer is false.
  return changed.first / kSectorSize == (changed.first + changed.count - 1) / kSectorSize;
}

base::Optional<FileError> RefusedSize(uint64_t size) {
  if (size == 0) return FileError::Empty;
  if (size > kMaxFileSize) return FileError::TooLarge;
  return base::kNone;
}

}  // namespace platform
