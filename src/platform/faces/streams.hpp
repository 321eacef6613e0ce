// A program's standard input and output as plain byte streams: no buffering,
// formatting or locale of their own. Both programs' streams, written in the
// shared code's subset of C++ (base/).
#pragma once

#include <stddef.h>

#include "base/span.hpp"
#include "base/text.hpp"

namespace platform {

class InputStream {
 public:
  virtual ~InputStream() = default;
  /// Reads at most `buffer.size()` bytes into `buffer`: how many it read, 0 at the
  /// end of the input, -1 when reading failed.
  virtual ptrdiff_t Read(base::Span<char> buffer) = 0;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  /// Writes all of `bytes`; false when that failed.
  virtual bool Write(base::Text bytes) = 0;
};

}  // namespace platform
