/*
 * Draws a box with its top left at the cursor, then a shadow one row down and two columns to the
 * right. The frame's lines are built as strings first and written row by row; PaintBar adds the
 * shadow last, in colours picked from one character already on the screen. The height counts the
 * top and bottom lines, and the width counts both corners but not the blank margins.
 */
#include "screen/draw_frame.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "screen/paint_bar.hpp"

namespace screen {

namespace {

struct FrameStyle {
  bool margins;  // a blank column on each side of the frame
  std::uint8_t top_left, top, top_right;
  std::uint8_t side;
  std::uint8_t bottom_left, bottom, bottom_right;
};

// Code page 437 line-drawing characters.
constexpr std::array<FrameStyle, 4> kFrameStyles{{
    {false, 201, 205, 187, 186, 200, 205, 188},  // 0: ╔═╗ ║ ╚═╝
    {true, 214, 196, 183, 186, 211, 196, 189},   // 1: ╓─╖ ║ ╙─╜
    {true, 213, 205, 184, 179, 212, 205, 190},   // 2: ╒═╕ │ ╘═╛
    {true, 218, 196, 191, 179, 192, 196, 217},   // 3: ┌─┐ │ └─┘
}};

constexpr std::uint8_t kMediumShade = 177;
constexpr std::uint8_t kDarkShade = 178;

const FrameStyle& StyleOf(int style) {
  // Any number outside 1 to 3 gets the double-line frame, which keeps the index within the table.
  return style >= 1 && style <= 3 ? kFrameStyles[style] : kFrameStyles[0];
}

std::string FrameLine(const FrameStyle& style, std::uint8_t left, std::uint8_t fill, std::uint8_t right,
                      int width) {
  std::string line;
  if (style.margins) line += ' ';
  line += static_cast<char>(left);
  // Testing the width first keeps a negative difference from becoming a huge count; a narrower
  // line still gets both corners.
  line.append(width > 2 ? width - 2 : 0, static_cast<char>(fill));
  line += static_cast<char>(right);
  if (style.margins) line += ' ';
  return line;
}

}  // namespace

void DrawFrame(ScreenBuffer& screen, int foreground, int background, int width, int height, int style) {
  const Position corner = screen.ReadCursor();
  const int row = corner.row;
  const int column = corner.column;
  const FrameStyle& frame = StyleOf(style);
  const std::string top = FrameLine(frame, frame.top_left, frame.top, frame.top_right, width);
  const std::string body = FrameLine(frame, frame.side, ' ', frame.side, width);
  const std::string bottom = FrameLine(frame, frame.bottom_left, frame.bottom, frame.bottom_right, width);

  screen.SetCursor(row, column);
  screen.SetColours(foreground, background);
  screen.WriteLine(top);
  // With height 5 at row 10 the top is in row 10, the body in 11 to 13 and the bottom in 14. A
  // height of 2 or less has no body rows.
  for (int body_row = row + 1; body_row <= row + height - 2; ++body_row) {
    screen.SetCursor(body_row, column);
    screen.WriteLine(body);
  }
  screen.SetCursor(row + height - 1, column);
  screen.Write(bottom);

  // The side shadow must start beyond the right margin: a width of 20 covers 22 columns in a style
  // with margins.
  const int drawn_width = frame.margins ? width + 2 : width;

  // One character, read once before any shadow cell changes, decides the colours
  // of the whole shadow; the two parts test it differently.
  const std::uint8_t under = screen.ReadCharacter(row + height, column + 2);
  // Medium shade lightens the bottom part alone, dark shade both parts.
  const bool bottom_light = under == kMediumShade || under == kDarkShade;
  const bool side_light = under == kDarkShade;

  PaintBar(screen, drawn_width, row + height, column + 2, bottom_light ? 7 : 0, bottom_light ? 0 : 7);
  // Starts one row below the top and ends beside the bottom line, just above the bar already
  // painted, so the two parts meet at the corner.
  for (int shadow_row = row + 1; shadow_row <= row + height - 1; ++shadow_row) {
    PaintBar(screen, 2, shadow_row, column + drawn_width, side_light ? 7 : 0, side_light ? 0 : 8);
  }
}

}  // namespace screen
