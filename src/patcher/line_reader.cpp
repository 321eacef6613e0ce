/*
 * Splits a byte stream into lines: Next takes bytes from Get, which refills the shared buffer when
 * it runs dry.
 */
#include "patcher/line_reader.hpp"

namespace patcher {

int LineReader::Get() {
  if (at_ == size_) {
    if (failed_) return kFailed;
    const ptrdiff_t got = input_.Read(buffer_);
    if (got <= 0) {
      // A failure sticks, so later calls do not read again; an end does not.
      failed_ = got < 0;
      return failed_ ? kFailed : kEnd;
    }
    at_ = 0;
    size_ = static_cast<size_t>(got);
  }
  return static_cast<unsigned char>(buffer_[at_++]);
}

LineReader::Line LineReader::Next() {
  int c = Get();
  // The line feed of a CR LF is dropped here, so a CR ends its line without reading ahead.
  if (after_carriage_return_ && c == '\n') c = Get();
  after_carriage_return_ = false;
  if (c == kEnd) return {Status::End, {}};

  size_t length = 0;
  bool too_long = false;
  while (c != kEnd && c != kFailed && c != '\n' && c != '\r') {
    if (length < sizeof line_) {
      line_[length++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
    c = Get();
  }
  if (c == kFailed) return {Status::Failed, {}};
  after_carriage_return_ = c == '\r';
  return {too_long ? Status::TooLong : Status::Line, base::Text(line_, length)};
}

}  // namespace patcher
