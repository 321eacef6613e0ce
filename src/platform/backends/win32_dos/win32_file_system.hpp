// The program's own files in the current directory, on a Windows file system.
// Names are not case-sensitive there, as on DOS.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/written_files.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

/// Which file a name stands for: its volume and its index on the volume.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of the file open as `file`; nullopt when the system does not tell.
std::optional<FileIdentity> IdentityOf(HANDLE file);

class Win32FileSystem final : public FileSystem {
 public:
  /// Writes the content under the temporary name and moves it over `name`, so a
  /// link named `name` is replaced, never written through, and a kill leaves the
  /// old file or the new one. Like DOS, refuses a file with the read-only
  /// attribute and one that another program holds open.
  std::optional<WriteRefusal> WriteTextFile(std::string_view name, std::string_view content) override;
  RemoveResult Remove(std::string_view name) override;
  bool Present(std::string_view name) override;

  /// The files that WriteTextFile put in place, under the names it gave them,
  /// until they are removed.
  const WrittenFiles<FileIdentity>& written() const { return written_; }

 private:
  WrittenFiles<FileIdentity> written_;
};

}  // namespace platform
