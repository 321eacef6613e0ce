/*
 * Turns a screen's cells into text that a test can compare with what it expects. Glyphs and
 * Attributes walk the same inclusive rectangle row by row, while Lines and Repeat help to build
 * the expected text.
 */
#include "screen_test_support.hpp"

#include "platform/pc/cp437.hpp"

namespace testing_support {

using platform::CellOffset;

std::string Glyphs(Cells cells, Region region) {
  std::string out;
  for (int row = region.top; row <= region.bottom; ++row) {
    for (int column = region.left; column <= region.right; ++column) {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(cells[CellOffset(row, column)]));
    }
    out += '\n';
  }
  return out;
}

std::string Attributes(Cells cells, const Legend& legend, Region region) {
  std::string out;
  for (int row = region.top; row <= region.bottom; ++row) {
    for (int column = region.left; column <= region.right; ++column) {
      // A cell holds its CP437 character first and its attribute in the next byte, hence the + 1.
      const std::uint8_t attribute = cells[CellOffset(row, column) + 1];
      char letter = '?';
      for (const auto& [name, value] : legend) {
        // No break: if two letters share a value, the later in map order wins.
        if (value == attribute) letter = name;
      }
      out += letter;
    }
    out += '\n';
  }
  return out;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  return out;
}

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace testing_support
