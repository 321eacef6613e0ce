// Recolouring runs of cells in place: the highlight bars of the menus and the
// shadows of boxes. Characters, the cursor and the current colours stay as they are.
#pragma once

#include <cstdint>

#include "screen/screen_buffer.hpp"

namespace screen {

/// Writes `attribute` into `count` attribute bytes of screen memory from byte
/// `offset` on, two bytes apart. Stops at the end of the screen; a count below 1 does nothing.
void FillAttributes(ScreenBuffer& screen, int count, int offset, std::uint8_t attribute);

/// Recolours `count` cells in reading order from (row, column); note the colour
/// order: background, then foreground. A row below 1 is taken as row 1.
void PaintBar(ScreenBuffer& screen, int count, int row, int column, int background, int foreground);

}  // namespace screen
