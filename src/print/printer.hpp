// Formatted output of both programs, without iostreams or locales: text, text
// padded to a column, decimal and hexadecimal numbers with a fixed number of
// digits, gathered in a buffer and written out a piece at a time. Written in the
// shared code's subset of C++ (base/).
#pragma once

#include <stddef.h>

#include "base/text.hpp"
#include "platform/faces/streams.hpp"

namespace print {

class Printer {
 public:
  /// What is gathered before a write: a few lines. The patcher's two printers
  /// live on its stack, which a job keeps within two pages (each page touched
  /// costs the job a page fault), and tintbay writes little.
  static constexpr size_t kBufferSize = 256;

  explicit Printer(platform::OutputStream& stream) : stream_(stream) {}
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  Printer& Text(base::Text text);
  Printer& Char(char c);
  /// `count` copies of `c`.
  Printer& Repeat(char c, size_t count);
  /// `text`, then blanks up to `width` characters, so the next text starts in one column.
  Printer& Padded(base::Text text, size_t width);
  /// `value` in decimal.
  Printer& Decimal(unsigned long value);
  /// `value` in upper-case hexadecimal, with at least `digits` digits ("0100").
  Printer& Hex(unsigned long value, int digits);
  /// The same in lower case ("01ae"), as the patch scripts write addresses.
  Printer& LowerHex(unsigned long value, int digits);
  /// `text` that came from outside the program (an argument, an environment entry,
  /// a file name, a program's error line), shown so that a terminal acts on none of
  /// it: Escape as "\e", every other control character and every byte that is not
  /// part of a valid UTF-8 character in hexadecimal, "\x07"; all else as it is.
  /// Every such text in the two programs' error lines and in tintbay's own lines
  /// goes through here; the patcher repeats its script's lines as they are.
  Printer& Echo(base::Text text);

  /// Writes out what is gathered; false when this or any earlier write failed.
  bool Flush();
  /// Counts a write made straight to the stream, past the printer and after a
  /// Flush, as one of its own: once `written` is false, Flush fails.
  Printer& Record(bool written);

 private:
  Printer& Digits(unsigned long value, unsigned base, int digits, const char* alphabet);

  platform::OutputStream& stream_;
  char buffer_[kBufferSize];
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace print
