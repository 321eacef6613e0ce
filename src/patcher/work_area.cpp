#include "patcher/work_area.hpp"

namespace patcher {

bool WorkArea::Holds(unsigned address, size_t count) const {
  if (count == 0 || address < kLoadAddress) return false;
  const size_t offset = address - kLoadAddress;
  return offset < bytes_.size() && count <= bytes_.size() - offset;
}

void WorkArea::Enter(unsigned address, base::Span<const uint8_t> values) {
  size_t offset = address - kLoadAddress;
  for (uint8_t value : values) bytes_[offset++] = value;
}

unsigned WorkArea::Dump(unsigned address, print::Printer& out) const {
  unsigned next = address;
  unsigned line_start = address & ~0xFu;
  for (int line = 0; line < 8 && line_start <= 0xFFFF; ++line, line_start += 16) {
    auto shown = [&](unsigned at) { return at >= address && Holds(at, 1); };
    bool any = false;
    for (unsigned i = 0; i < 16; ++i) any = any || shown(line_start + i);
    if (!any) break;

    out.Text("0000:").Hex(line_start, 4).Text("  ");
    for (unsigned i = 0; i < 16; ++i) {
      if (shown(line_start + i)) {
        out.Hex(bytes_[line_start + i - kLoadAddress], 2).Char(i == 7 ? '-' : ' ');
        next = line_start + i + 1;
      } else {
        out.Text("   ");
      }
    }
    out.Text("  ");
    for (unsigned i = 0; i < 16; ++i) {
      const unsigned at = line_start + i;
      const uint8_t value = shown(at) ? bytes_[at - kLoadAddress] : ' ';
      out.Char(value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.');
    }
    out.Char('\n');
  }
  return next;
}

}  // namespace patcher
