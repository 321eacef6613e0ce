#include "print/printer.hpp"

#include <string.h>

#include "base/utility.hpp"
#include "platform/faces/utf8.hpp"

namespace print {

Printer& Printer::Text(base::Text text) {
  while (!text.empty()) {
    if (used_ == sizeof buffer_) Flush();
    size_t count = base::Min(text.size(), sizeof buffer_ - used_);
    // A character of UTF-8 goes out whole in one write, not cut at the buffer's end:
    // a console shows each half as a character of its own.
    for (size_t back = 0; count < text.size() && back < 3 && count > 0 &&
                          platform::IsContinuationByte(static_cast<unsigned char>(text[count]));
         ++back) {
      --count;
    }
    if (count == 0) {
      Flush();
      continue;
    }
    memcpy(buffer_ + used_, text.data(), count);
    used_ += count;
    text.remove_prefix(count);
  }
  return *this;
}

Printer& Printer::Char(char c) { return Text(base::Text(&c, 1)); }

Printer& Printer::Repeat(char c, size_t count) {
  while (count-- > 0) Char(c);
  return *this;
}

Printer& Printer::Padded(base::Text text, size_t width) {
  return Text(text).Repeat(' ', width > text.size() ? width - text.size() : 0);
}

Printer& Printer::Digits(unsigned long value, unsigned base, int digits, const char* alphabet) {
  char text[32];
  size_t at = sizeof text;
  do {
    text[--at] = alphabet[value % base];
    value /= base;
    --digits;
  } while ((value != 0 || digits > 0) && at > 0);
  return Text(base::Text(text + at, sizeof text - at));
}

Printer& Printer::Decimal(unsigned long value) { return Digits(value, 10, 1, "0123456789"); }

Printer& Printer::Hex(unsigned long value, int digits) {
  return Digits(value, 16, digits, "0123456789ABCDEF");
}

Printer& Printer::LowerHex(unsigned long value, int digits) {
  return Digits(value, 16, digits, "0123456789abcdef");
}

namespace {

// The length of the UTF-8 character that `text` begins with, when it is valid and
// no control character (C0, DEL, or C1 from U+0080 to U+009F); else 0.
size_t ShownCharacter(base::Text text) {
  const platform::Utf8Character character = platform::DecodeUtf8(text);
  if (character.code < 0x20 || (character.code >= 0x7F && character.code < 0xA0)) return 0;
  return character.length;
}

}  // namespace

Printer& Printer::Echo(base::Text text) {
  constexpr unsigned char kEscape = 0x1B;
  while (!text.empty()) {
    const size_t length = ShownCharacter(text);
    if (length > 0) {
      Text(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte == kEscape) {
      Text("\\e");
    } else {
      Text("\\x").LowerHex(byte, 2);
    }
    text.remove_prefix(1);
  }
  return *this;
}

bool Printer::Flush() {
  if (used_ > 0 && !stream_.Write(base::Text(buffer_, used_))) failed_ = true;
  used_ = 0;
  return !failed_;
}

Printer& Printer::Record(bool written) {
  failed_ = failed_ || !written;
  return *this;
}

}  // namespace print
