#include "patcher/work_area.hpp"

#include <cstdio>

namespace patcher {

bool WorkArea::Holds(unsigned address, std::size_t count) const {
  if (count == 0 || address < kLoadAddress) return false;
  const std::size_t offset = address - kLoadAddress;
  return offset < bytes_.size() && count <= bytes_.size() - offset;
}

void WorkArea::Enter(unsigned address, std::span<const std::uint8_t> values) {
  std::size_t offset = address - kLoadAddress;
  for (std::uint8_t value : values) bytes_[offset++] = value;
}

std::string WorkArea::Dump(unsigned address, unsigned& next) const {
  std::string text;
  unsigned line_start = address & ~0xFu;
  next = address;
  for (int line = 0; line < 8 && line_start <= 0xFFFF; ++line, line_start += 16) {
    char hex[16 * 3 + 1] = {};
    char ascii[17] = {};
    bool any = false;
    for (unsigned i = 0; i < 16; ++i) {
      const unsigned at = line_start + i;
      char* cell = hex + static_cast<std::size_t>(i) * 3;
      if (at >= address && Holds(at, 1)) {
        const std::uint8_t value = bytes_[at - kLoadAddress];
        std::snprintf(cell, 4, "%02X%c", value, i == 7 ? '-' : ' ');
        ascii[i] = value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
        next = at + 1;
        any = true;
      } else {
        std::snprintf(cell, 4, "   ");
        ascii[i] = ' ';
      }
    }
    if (!any) break;
    char start[16];
    std::snprintf(start, sizeof start, "0000:%04X  ", line_start);
    text += start;
    text += hex;
    text += "  ";
    text += ascii;
    text += "\n";
  }
  return text;
}

}  // namespace patcher
