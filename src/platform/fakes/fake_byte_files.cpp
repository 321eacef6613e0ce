/*
 * Plays the disk in memory. Load hands out a file's bytes with a stamp made of its size and change
 * count, and WriteBack accepts new bytes only while that stamp still matches. Put and WriteBack
 * both raise the count, so a change that keeps the size is noticed too.
 */
#include "platform/fakes/fake_byte_files.hpp"

#include <algorithm>

#include "platform/pc/dos_names.hpp"

namespace platform::fake {

LoadedFile FakeByteFiles::Load(base::Text name) {
  auto found = files.find(name);
  if (found == files.end()) {
    // With "SIM2.AIR" and "sim2.air" both held, "Sim2.air" finds the first, as capitals sort
    // before small letters.
    found = std::find_if(files.begin(), files.end(),
                         [&](const auto& entry) { return SameDosName(entry.first, name); });
  }
  if (found == files.end()) return NotLoaded(FileError::NotFound);
  // Looked up under the stored spelling, so an entry must be spelled as in `files`, not as the
  // caller asked.
  if (const auto error = load_errors.find(found->first); error != load_errors.end()) {
    return NotLoaded(error->second);
  }
  if (const auto refused = RefusedSize(found->second.size())) return NotLoaded(*refused);
  LoadedFile loaded;
  loaded.path = base::String(found->first);
  loaded.bytes.assign(found->second);
  loaded.stamp = StampOf(found->first);
  return loaded;
}

base::Optional<FileError> FakeByteFiles::WriteBack(LoadedFile& loaded, base::Span<const std::uint8_t> bytes) {
  const auto file = files.find(loaded.path);
  const auto error = write_errors.find(loaded.path);
  if (error != write_errors.end() && error->second == FileError::ReadOnly) return error->second;
  // Comes after the ReadOnly check and before the others: unchanged bytes succeed even for a
  // missing file or one with another write error.
  const auto changed = FindChangedBytes(loaded.bytes, bytes);
  if (!changed) return base::kNone;
  if (file == files.end()) return FileError::NotFound;
  if (error != write_errors.end()) return error->second;
  if (StampOf(file->first) != loaded.stamp) return FileError::ChangedSinceLoaded;
  file->second.assign(bytes.begin(), bytes.end());
  ++changes[file->first];
  writes.push_back({file->first, *changed, WithinOneSector(*changed)});
  loaded.bytes.assign(bytes);
  // Taken after the count went up, so the same `loaded` can be written back again without counting
  // as changed.
  loaded.stamp = StampOf(file->first);
  return base::kNone;
}

void FakeByteFiles::Put(const std::string& name, std::string_view content) {
  files[name].assign(content.begin(), content.end());
  ++changes[name];
}

FileStamp FakeByteFiles::StampOf(const std::string& name) const {
  const auto file = files.find(name);
  const auto count = changes.find(name);
  return {file == files.end() ? 0 : file->second.size(), count == changes.end() ? 0 : count->second};
}

std::string FakeByteFiles::Text(const std::string& name) const {
  const auto file = files.find(name);
  return file == files.end() ? std::string() : std::string(file->second.begin(), file->second.end());
}

}  // namespace platform::fake
