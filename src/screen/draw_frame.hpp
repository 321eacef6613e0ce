// Framed boxes with a shadow: the box is drawn at the cursor, the shadow falls
// one row below and two columns to the right of it.
#pragma once

#include "screen/screen_buffer.hpp"

namespace screen {

/// Draws a filled box of `height` rows with its top-left cell at the cursor, in
/// `foreground` on `background` (note the order), and shades the cells under it.
/// Style 0 (and any style other than 1 to 3) is a double-line frame `width` wide;
/// styles 1 to 3 put a frame `width` wide between two blank margin columns.
/// Leaves the box's colours current and the cursor just after its bottom line.
void DrawFrame(ScreenBuffer& screen, int foreground, int background, int width, int height, int style);

}  // namespace screen
