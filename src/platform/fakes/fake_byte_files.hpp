// Files of bytes in memory, for tests and the fuzzer: a map from the name on
// "disk" to the content, which records every write back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/faces/byte_files.hpp"

namespace platform::fake {

class FakeByteFiles : public ByteFiles {
 public:
  /// Finds `name` as the real file systems do: the exact name first, else the
  /// first name (in sorted order) that differs only in case.
  LoadedFile Load(std::string_view name) override;
  std::optional<FileError> WriteBack(std::string_view path, std::span<const std::uint8_t> loaded,
                                     std::span<const std::uint8_t> bytes) override;

  /// Sets a file's content from text.
  void Put(const std::string& name, std::string_view content);
  /// A file's content as text; empty when there is no such file.
  std::string Text(const std::string& name) const;

  struct Write {
    std::string path;
    ChangedBytes changed;
    bool in_place;  ///< within one sector, written in place
  };

  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
  /// A name here fails to load, or to be written back, with that error.
  std::map<std::string, FileError, std::less<>> load_errors;
  std::map<std::string, FileError, std::less<>> write_errors;
  std::vector<Write> writes;
};

}  // namespace platform::fake
