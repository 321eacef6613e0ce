#include "platform/backends/posix_terminal/screen_renderer.hpp"

#include <algorithm>

#include "platform/pc/cp437.hpp"

namespace platform {

namespace {

// The PC numbers its colours blue-green-red, terminals red-green-blue.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// ASCII stand-ins for the glyphs, for terminals that cannot show UTF-8.
char AsciiOf(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  if ((code >= 176 && code <= 178) || code == 219) return '#';
  if (code == 179 || code == 186) return '|';
  if (code == 196 || code == 205) return '-';
  if (code >= 180 && code <= 218) return '+';
  return ' ';
}

// Without colours only the menu bars stand out, in reverse video: they are the
// only cells drawn in a colour on black. Every box has a coloured background, and
// what is grey, white or black on black (a cleared screen, the farewell line, the
// side shadows) stays plain. The PC's monochrome adapter would go by other bits:
// it reverses black on light grey, which here are the bottom shadows, and shows
// the bars merely bright, so the bar would be lost among the boxes.
bool StandsOut(std::uint8_t attribute) {
  const int foreground = attribute & 0x07;
  return (attribute & 0x70) == 0 && foreground != 0 && foreground != 7;
}

}  // namespace

ScreenRenderer::ScreenRenderer(TerminalStrings strings) : strings_(std::move(strings)) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (strings_.utf8) {
      AppendUtf8(glyphs_[byte], Cp437ToUnicode(byte));
    } else {
      glyphs_[byte] = std::string(1, AsciiOf(byte));
    }
  }
}

void ScreenRenderer::SetAttribute(std::string& out, std::uint8_t attribute) {
  if (strings_.colours < 8) {
    const bool reversed = StandsOut(attribute);
    if (reversed != reversed_) out += reversed ? strings_.reverse : strings_.reset;
    reversed_ = reversed;
    return;
  }
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  int ansi_foreground = kAnsiOf[foreground & 7] + (foreground & 8);
  if (strings_.colours < 16) {
    // Eight colours: the bright half of the foregrounds is shown bold.
    const bool bright = (foreground & 8) != 0;
    ansi_foreground = kAnsiOf[foreground & 7];
    if (bright && !bold_) {
      out += strings_.bold;
      bold_ = true;
    } else if (!bright && bold_) {
      out += strings_.reset;
      bold_ = false;
      foreground_ = background_ = -1;
    }
  }
  if (ansi_foreground != foreground_) {
    out += Cached(foreground_strings_[ansi_foreground], [&] { return strings_.foreground(ansi_foreground); });
    foreground_ = ansi_foreground;
  }
  if (kAnsiOf[background] != background_) {
    background_ = kAnsiOf[background];
    out += Cached(background_strings_[background_], [&] { return strings_.background(background_); });
  }
}

void ScreenRenderer::ForgetAttributes() {
  foreground_ = background_ = -1;
  bold_ = reversed_ = false;
}

void ScreenRenderer::MoveTo(std::string& out, int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out += Cached(move_strings_[(row - 1) * kScreenColumns + column - 1],
                [&] { return strings_.move(row, column); });
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenRenderer::PutCell(std::string& out, std::uint8_t character, std::uint8_t attribute, int row,
                             int column) {
  MoveTo(out, row, column);
  SetAttribute(out, attribute);
  out += Glyph(character);
  // After the last column the terminal's cursor position is its own business.
  cursor_column_ = column == kScreenColumns ? -1 : column + 1;
}

std::string ScreenRenderer::Render(const Picture& picture) {
  std::string out;
  if (!valid_) {
    out += strings_.reset;
    out += strings_.clear;
    ForgetAttributes();
    cursor_row_ = cursor_column_ = -1;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    const int row_offset = CellOffset(row, 1);
    // Most rows are as they were: a whole row compares at once.
    if (valid_ &&
        std::equal(picture.cells.begin() + row_offset, picture.cells.begin() + row_offset + kBytesPerRow,
                   shown_.begin() + row_offset)) {
      continue;
    }
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = CellOffset(row, column);
      const std::uint8_t character = picture.cells[offset];
      const std::uint8_t attribute = picture.cells[offset + 1];
      if (valid_ && shown_[offset] == character && shown_[offset + 1] == attribute) continue;
      PutCell(out, character, attribute, row, column);
      shown_[offset] = character;
      shown_[offset + 1] = attribute;
    }
  }
  valid_ = true;
  MoveTo(out, std::clamp(picture.cursor_row, 1, kScreenRows),
         std::clamp(picture.cursor_column, 1, kScreenColumns));
  return out;
}

std::string ScreenRenderer::RenderFinal(const Picture& picture) {
  std::string out = strings_.reset + strings_.clear;
  ForgetAttributes();
  cursor_row_ = cursor_column_ = -1;
  for (int row = 1; row <= kScreenRows; ++row) {
    int last = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = CellOffset(row, column);
      const bool cleared = picture.cells[offset] == ' ' && (picture.cells[offset + 1] & 0x70) == 0;
      if (!cleared) last = column;
    }
    for (int column = 1; column <= last; ++column) {
      const int offset = CellOffset(row, column);
      PutCell(out, picture.cells[offset], picture.cells[offset + 1], row, column);
    }
  }
  out += strings_.reset;
  out += strings_.move(std::clamp(picture.cursor_row, 1, kScreenRows),
                       std::clamp(picture.cursor_column, 1, kScreenColumns));
  valid_ = false;
  return out;
}

std::string ScreenRenderer::RenderInline(std::string_view characters, std::uint8_t attribute) {
  // What the terminal has current is not known: what is needed is sent whole.
  std::string out;
  ForgetAttributes();
  SetAttribute(out, attribute);
  for (char c : characters) out += Glyph(static_cast<std::uint8_t>(c));
  out += strings_.reset;
  ForgetAttributes();
  return out;
}

}  // namespace platform
