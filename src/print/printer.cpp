#include "print/printer.hpp"

#include <algorithm>

namespace print {

Printer& Printer::Text(std::string_view text) {
  while (!text.empty()) {
    if (used_ == buffer_.size()) Flush();
    const std::size_t count = std::min(text.size(), buffer_.size() - used_);
    std::copy_n(text.begin(), count, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += count;
    text.remove_prefix(count);
  }
  return *this;
}

Printer& Printer::Char(char c) { return Text(std::string_view(&c, 1)); }

Printer& Printer::Repeat(char c, std::size_t count) {
  while (count-- > 0) Char(c);
  return *this;
}

Printer& Printer::Padded(std::string_view text, std::size_t width) {
  return Text(text).Repeat(' ', width > text.size() ? width - text.size() : 0);
}

Printer& Printer::Digits(unsigned long value, unsigned base, int digits, const char* alphabet) {
  char text[32];
  std::size_t at = sizeof text;
  do {
    text[--at] = alphabet[value % base];
    value /= base;
    --digits;
  } while ((value != 0 || digits > 0) && at > 0);
  return Text(std::string_view(text + at, sizeof text - at));
}

Printer& Printer::Decimal(unsigned long value) { return Digits(value, 10, 1, "0123456789"); }

Printer& Printer::Hex(unsigned long value, int digits) {
  return Digits(value, 16, digits, "0123456789ABCDEF");
}

Printer& Printer::LowerHex(unsigned long value, int digits) {
  return Digits(value, 16, digits, "0123456789abcdef");
}

bool Printer::Flush() {
  if (used_ > 0 && !stream_.Write(std::string_view(buffer_.data(), used_))) failed_ = true;
  used_ = 0;
  return !failed_;
}

Printer& Printer::Record(bool written) {
  failed_ = failed_ || !written;
  return *this;
}

}  // namespace print
