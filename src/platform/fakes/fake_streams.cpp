/*
 * In-memory streams: input is handed out in pieces, filler first and then the text, while output
 * and swatches gather in one string, which keeps their order.
 */
#include "platform/fakes/fake_streams.hpp"

#include <algorithm>
#include <string>

namespace platform::fake {

// One read never mixes filler and text: with 5000 filler bytes, a `piece` of 4096 and a large
// buffer, reads give 4096, then 904, then text.
std::ptrdiff_t FakeInput::Read(base::Span<char> buffer) {
  const std::size_t room = std::min(buffer.size(), piece);
  if (filler_left_ > 0) {
    const std::size_t count = std::min(room, filler_left_);
    std::fill_n(buffer.begin(), count, filler_);
    filler_left_ -= count;
    return static_cast<std::ptrdiff_t>(count);
  }
  if (at_ == text_.size()) return fail_at_end ? -1 : 0;
  const std::size_t count = std::min(room, text_.size() - at_);
  std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(at_), count, buffer.begin());
  at_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool FakeOutput::Write(base::Text bytes) {
  if (fail) return false;
  text.append(bytes.data(), bytes.size());
  return true;
}

bool FakeSwatches::Write(int colour) {
  // Appended, not "[" + ...: g++ 12 at -O3 takes that for an overlapping copy (-Wrestrict).
  std::string text(1, '[');
  text.append(std::to_string(colour)).push_back(']');
  // With `fail` set here, nothing reaches the output.
  return !fail && output_.Write(text);
}

}  // namespace platform::fake
