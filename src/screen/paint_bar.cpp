#include "screen/paint_bar.hpp"

namespace screen {

void FillAttributes(ScreenBuffer& screen, int count, int offset, std::uint8_t attribute) {
  screen.ReachCheckPoint();
  auto memory = screen.Memory();
  for (int written = 0; written < count; ++written) {
    const int at = offset + written * 2;
    if (at < 0 || at >= kScreenBytes) break;
    memory[at] = attribute;
  }
}

void PaintBar(ScreenBuffer& screen, int count, int row, int column, int background, int foreground) {
  const std::uint8_t attribute = Attribute(background, foreground);
  const int offset = row <= 1 ? column * 2 - 1 : (row - 1) * kBytesPerRow + column * 2 - 1;
  FillAttributes(screen, count, offset, attribute);
}

}  // namespace screen
