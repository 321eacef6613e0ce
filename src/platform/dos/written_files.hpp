// The files that the program itself wrote, by name, each with the identity the
// system gives the file (which the name may no longer stand for): the command
// interpreter reads a file of the program's own only while it is the one written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/dos_names.hpp"

namespace platform {

template <typename Identity>
class WrittenFiles {
 public:
  /// `name` now stands for the file `identity`, written by the program.
  void Record(std::string_view name, const Identity& identity) {
    Forget(name);
    files_.push_back({std::string(name), identity});
  }
  /// `name` stands for no file of the program's own any more.
  void Forget(std::string_view name) {
    std::erase_if(files_, [&](const File& file) { return SameDosName(file.name, name); });
  }
  /// The file that the program wrote as `name`, matched as DOS matches names;
  /// nullopt for a name it has not written.
  std::optional<Identity> Find(std::string_view name) const {
    for (const File& file : files_) {
      if (SameDosName(file.name, name)) return file.identity;
    }
    return std::nullopt;
  }

 private:
  struct File {
    std::string name;
    Identity identity;
  };
  std::vector<File> files_;
};

}  // namespace platform
