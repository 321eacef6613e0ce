// Standard input and output in memory, for tests and the fuzzer.
#pragma once

#include <cstddef>
#include <string>

#include "platform/faces/streams.hpp"
#include "platform/faces/swatches.hpp"

namespace platform::fake {

/// Plays `text`, after `filler_count` copies of `filler` that are made as they are
/// read, never held (an endless source such as /dev/zero, cut short). Each read
/// gives at most `piece` bytes.
class FakeInput : public InputStream {
 public:
  explicit FakeInput(std::string text, std::size_t filler_count = 0, char filler = '\0')
      : text_(std::move(text)), filler_left_(filler_count), filler_(filler) {}
  std::ptrdiff_t Read(base::Span<char> buffer) override;

  std::size_t piece = 4096;
  /// Reading fails, instead of ending, once the text is used up.
  bool fail_at_end = false;

 private:
  std::string text_;
  std::size_t at_ = 0;
  std::size_t filler_left_;
  char filler_;
};

/// Keeps what is written; every write fails while `fail` is set.
class FakeOutput : public OutputStream {
 public:
  bool Write(base::Text bytes) override;

  std::string text;
  bool fail = false;
};

/// Writes each swatch into `output` as "[colour]", "[4]" for red, in order with the
/// text written there; fails as `output` fails, and while `fail` is set.
class FakeSwatches : public Swatches {
 public:
  explicit FakeSwatches(FakeOutput& output) : output_(output) {}
  bool Write(int colour) override;

  bool fail = false;

 private:
  FakeOutput& output_;
};

}  // namespace platform::fake
