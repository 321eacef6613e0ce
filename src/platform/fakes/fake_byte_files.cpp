#include "platform/fakes/fake_byte_files.hpp"

#include <algorithm>

#include "platform/pc/dos_names.hpp"

namespace platform::fake {

LoadedFile FakeByteFiles::Load(std::string_view name) {
  auto found = files.find(name);
  if (found == files.end()) {
    found = std::find_if(files.begin(), files.end(),
                         [&](const auto& entry) { return SameDosName(entry.first, name); });
  }
  if (found == files.end()) return NotLoaded(FileError::NotFound);
  if (const auto error = load_errors.find(found->first); error != load_errors.end()) {
    return NotLoaded(error->second);
  }
  if (const auto refused = RefusedSize(found->second.size())) return NotLoaded(*refused);
  return LoadedFile{.error = std::nullopt, .path = found->first, .bytes = found->second};
}

std::optional<FileError> FakeByteFiles::WriteBack(std::string_view path, std::span<const std::uint8_t> loaded,
                                                  std::span<const std::uint8_t> bytes) {
  const auto changed = FindChangedBytes(loaded, bytes);
  if (!changed) return std::nullopt;
  const auto file = files.find(path);
  if (file == files.end()) return FileError::NotFound;
  if (const auto error = write_errors.find(path); error != write_errors.end()) return error->second;
  if (file->second.size() != bytes.size()) return FileError::ChangedSinceLoaded;
  file->second.assign(bytes.begin(), bytes.end());
  writes.push_back({file->first, *changed, WithinOneSector(*changed)});
  return std::nullopt;
}

void FakeByteFiles::Put(const std::string& name, std::string_view content) {
  files[name].assign(content.begin(), content.end());
}

std::string FakeByteFiles::Text(const std::string& name) const {
  const auto file = files.find(name);
  return file == files.end() ? std::string() : std::string(file->second.begin(), file->second.end());
}

}  // namespace platform::fake
