#include "screen/fill_backdrop.hpp"

#include <string>

namespace screen {

void FillBackdrop(ScreenBuffer& screen, std::uint8_t fill_character) {
  const std::string blanks(kColumns, ' ');
  const std::string pattern(kColumns, static_cast<char>(fill_character));

  screen.SetWindow(1, kRows);

  // The status bar is the one row written without a line end, so nothing scrolls.
  screen.SetColours(15, 1);
  screen.SetCursor(kRows, 1);
  screen.Write(blanks);

  screen.SetColours(7, 1);
  for (int row = kRows - 1; row >= 2; --row) {
    screen.SetCursor(row, 1);
    screen.WriteLine(pattern);
  }

  screen.SetColours(15, 1);
  screen.SetCursor(1, 1);
  screen.WriteLine(blanks);
}

}  // namespace screen
