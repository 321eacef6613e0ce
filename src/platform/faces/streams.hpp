// A program's standard input and output as plain byte streams: no buffering,
// formatting or locale of their own.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

class InputStream {
 public:
  virtual ~InputStream() = default;
  /// Reads at most `buffer.size()` bytes into `buffer`: how many it read, 0 at the
  /// end of the input, -1 when reading failed.
  virtual std::ptrdiff_t Read(std::span<char> buffer) = 0;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  /// Writes all of `bytes`; false when that failed.
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace platform
