// Whole files of the current directory as bytes, on a Windows file system, for
// both programs, in the shared code's subset of C++ (base/).
#pragma once

#include "platform/faces/byte_files.hpp"

namespace platform {

class Win32ByteFiles final : public ByteFiles {
 public:
  /// The path it gives is the file's own, through any link, so a link stays a link.
  LoadedFile Load(base::Text name) override;
  /// A change within one sector is one positioned write into the file, which keeps
  /// its hard links and security. A larger one is a complete copy, flushed to the
  /// disk and moved over the file with the same attributes. A file with the
  /// read-only attribute is refused, as DOS refuses it. A copy left beside the file
  /// by a patcher that was killed is deleted by the next write of the file.
  base::Optional<FileError> WriteBack(LoadedFile& loaded, base::Span<const uint8_t> bytes) override;
};

}  // namespace platform
