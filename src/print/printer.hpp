// Formatted output of both programs, without iostreams or locales: text, text
// padded to a column, decimal and hexadecimal numbers with a fixed number of
// digits, gathered in a buffer and written out in large pieces.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/faces/streams.hpp"

namespace print {

class Printer {
 public:
  explicit Printer(platform::OutputStream& stream) : stream_(stream) {}
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  Printer& Text(std::string_view text);
  Printer& Char(char c);
  /// `count` copies of `c`.
  Printer& Repeat(char c, std::size_t count);
  /// `text`, then blanks up to `width` characters, so the next text starts in one column.
  Printer& Padded(std::string_view text, std::size_t width);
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
  Printer& Echo(std::string_view text);

  /// Writes out what is gathered; false when this or any earlier write failed.
  bool Flush();
  /// Counts a write made straight to the stream, past the printer and after a
  /// Flush, as one of its own: once `written` is false, Flush fails.
  Printer& Record(bool written);

 private:
  Printer& Digits(unsigned long value, unsigned base, int digits, const char* alphabet);

  platform::OutputStream& stream_;
  std::array<char, 4096> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace print
