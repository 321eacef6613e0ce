#include "screen/paint_bar.hpp"

namespace screen {

void FillAttributes(ScreenBuffer& screen, int count, int offset, std::uint8_t attribute) {
  screen.ReachCheckPoint();
  auto memory = screen.WritableMemory();
  for (int written = 0; written < count; ++written) {
    const int at = offset + written * 2;
    if (at < 0 || at >= kScreenBytes) break;
    memory[at] = attribute;
  }
}

void PaintBar(ScreenBuffer& screen, int count, int row, int column, int background, int foreground) {
  const std::uint8_t attribute = Attribute(background, foreground);
  // The attribute byte follows the character byte; a row below 1 is row 1.
  FillAttributes(screen, count, CellOffset(row < 1 ? 1 : row, column) + 1, attribute);
}

}  // namespace screen
