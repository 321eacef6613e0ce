// The patcher's input, one command line at a time. CR, LF and CR LF all end a
// line, and a line may be at most kMaxLineLength characters long: memory stays
// the same whatever the input, even an endless one without a line end.
#pragma once

#include <stddef.h>

#include "base/text.hpp"
#include "platform/faces/streams.hpp"

namespace patcher {

/// The longest line taken: as many characters as a DOS command line holds, room
/// for any command typed at DEBUG's prompt. A patch script's longest line has 5.
inline constexpr size_t kMaxLineLength = 127;

class LineReader {
 public:
  explicit LineReader(platform::InputStream& input) : input_(input) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  enum class Status {
    Line,     ///< a whole line, without its line end
    TooLong,  ///< a line over kMaxLineLength, skipped up to its line end
    End,      ///< the end of the input
    Failed,   ///< reading the input failed
  };
  struct Line {
    Status status = Status::End;
    /// The line, or the first kMaxLineLength characters of one too long. Valid
    /// until the next call.
    base::Text text;
  };

  /// The next line. A last line without a line end counts as a line.
  Line Next();

 private:
  enum : int { kEnd = -1, kFailed = -2 };
  /// The next byte, kEnd or kFailed.
  int Get();

  platform::InputStream& input_;
  // Read a piece at a time: a job's script is 17 bytes, a livery's a few hundred,
  // and the reader lives on the patcher's stack, which stays small.
  char buffer_[256];
  size_t at_ = 0;
  size_t size_ = 0;
  bool failed_ = false;
  bool after_carriage_return_ = false;  // a line feed next belongs to that line end
  char line_[kMaxLineLength];
};

}  // namespace patcher
