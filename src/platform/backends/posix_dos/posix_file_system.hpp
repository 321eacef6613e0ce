// The program's own files in the current directory, on a POSIX file system.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/written_files.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

/// Which file a name stands for: its device and inode.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class PosixFileSystem final : public FileSystem {
 public:
  /// Takes note of the file-size limit, which tintbay itself never changes.
  PosixFileSystem();
  /// Writes a plain file of that name in place, where one write cannot be caught
  /// half way: a regular file of one name, at least as long as `content`, which is
  /// within the file-size limit, or a file made there anew. Anything else it makes anew under its temporary
  /// name and renames over `name`, so that a link named `name` is replaced and its target never written. Like
  /// DOS, it refuses a read-only file (one with no write permission bit), even for the superuser, a file that
  /// another program holds locked, and anything but a file.
  std::optional<WriteRefusal> WriteTextFile(std::string_view name, std::string_view content) override;
  /// Deletes the entry itself: a link, never what it leads to.
  RemoveResult Remove(std::string_view name) override;
  /// Matches the name without regard to case, as DOS does; a link counts as the
  /// file it leads to.
  bool Present(std::string_view name) override;

  /// The files that WriteTextFile put in place, under the names it gave them,
  /// until they are removed.
  const WrittenFiles<FileIdentity>& written() const { return written_; }

 private:
  WrittenFiles<FileIdentity> written_;
  rlim_t size_limit_ = RLIM_INFINITY;
};

}  // namespace platform
