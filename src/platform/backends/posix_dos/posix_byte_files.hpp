// Whole files of the current directory as bytes, on a POSIX file system, for both
// programs, in the shared code's subset of C++ (base/).
#pragma once

#include "platform/faces/byte_files.hpp"

namespace platform {

class PosixByteFiles final : public ByteFiles {
 public:
  LoadedFile Load(base::Text name) override;
  /// Writes beside the file a symbolic link points to, so the link stays a link;
  /// an in-place write keeps the file's inode, hard links, owner and permissions,
  /// and a copy takes over its permissions and, where allowed, its owner. Like DOS,
  /// a file with no write permission bit is read-only, for the superuser too. A
  /// copy left beside the file by a patcher that was killed is removed by the next
  /// write of the file that makes a copy.
  base::Optional<FileError> WriteBack(LoadedFile& file, base::Span<const uint8_t> bytes) override;
};

}  // namespace platform
