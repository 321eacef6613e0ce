// The program's own files in the current directory, on a POSIX file system.
#pragma once

#include "platform/faces/failure.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

class PosixFileSystem final : public FileSystem {
 public:
  /// Replaces the file's whole content. Like DOS, it refuses a read-only file (one
  /// with no write permission bit), even for the superuser, and a file that another
  /// program holds locked.
  void WriteTextFile(std::string_view name, std::string_view content) override;
  RemoveResult Remove(std::string_view name) override;
  /// Matches the name without regard to case, as DOS does; a link counts as the
  /// file it leads to.
  bool Present(std::string_view name) override;
};

/// The failure words for an `errno` of opening or creating a file.
Failure FailureOfOpening(int error);
/// The failure words for an `errno` of writing or closing a file.
Failure FailureOfWriting(int error);

}  // namespace platform
