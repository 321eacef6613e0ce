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
  LoadedFile Load(base::Text name) override;
  /// Refuses a file with ReadOnly among `write_errors` whatever changes, any other
  /// of them when something changes, and one changed since it was loaded.
  base::Optional<FileError> WriteBack(LoadedFile& loaded, base::Span<const std::uint8_t> bytes) override;

  /// Sets a file's content from text, as another program would change it.
  void Put(const std::string& name, std::string_view content);
  /// A file's stamp: its size, and how often it was changed for its time.
  FileStamp StampOf(const std::string& name) const;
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
  /// How often each file was changed, through Put or WriteBack.
  std::map<std::string, std::int64_t, std::less<>> changes;
};

}  // namespace platform::fake
