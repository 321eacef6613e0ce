// The program's own files in the current directory, on a Windows file system.
// Names are not case-sensitive there, as on DOS.
#pragma once

#include <string>

#include "platform/faces/file_system.hpp"

namespace platform {

class Win32FileSystem final : public FileSystem {
 public:
  /// Writes the content under the temporary name and moves it over `name`, so a
  /// link named `name` is replaced, never written through, and a kill leaves the
  /// old file or the new one. Like DOS, refuses a file with the read-only
  /// attribute and one that another program holds open.
  std::optional<WriteError> WriteTextFile(std::string_view name, std::string_view content) override;
  RemoveResult Remove(std::string_view name) override;
  bool Present(std::string_view name) override;
};

}  // namespace platform
