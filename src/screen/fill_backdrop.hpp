// The standard background of every screen: a white-on-blue title bar on row 1,
// a white-on-blue status bar on row 25 and a light-grey-on-blue pattern between.
#pragma once

#include <cstdint>

#include "screen/screen_buffer.hpp"

namespace screen {

/// Fills rows 2 to 24 with `fill_character`, from the bottom up, and blanks rows 1 and 25.
/// Leaves the text window on rows 1 to 25, white on blue current and the cursor at (2, 1).
void FillBackdrop(ScreenBuffer& screen, std::uint8_t fill_character);

}  // namespace screen
