#include "screen/pick_from_menu.hpp"

#include "screen/paint_bar.hpp"

namespace screen {

namespace {

// The menu judges a key by its last character, so the Down arrow (scan code 80)
// and a typed capital "P" move the bar alike, as do Up (72) and "H".
constexpr std::uint8_t kDown = platform::ScanCodesOf(platform::PcKey::Down).plain;
constexpr std::uint8_t kUp = platform::ScanCodesOf(platform::PcKey::Up).plain;

void PaintItem(ScreenBuffer& screen, const MenuLayout& menu, int item, bool highlighted) {
  PaintBar(screen, menu.bar_width, menu.first_row + item - 1, menu.bar_column,
           highlighted ? menu.highlight_background : menu.normal_background,
           highlighted ? menu.highlight_foreground : menu.normal_foreground);
}

}  // namespace

int PickFromMenu(Console& console, const MenuLayout& menu) {
  ScreenBuffer& screen = console.screen();
  int item = 1;
  PaintItem(screen, menu, item, true);
  for (;;) {
    const auto key = console.ReadKey();
    if (!key) continue;
    const std::uint8_t character = key->LastCharacter();
    if (character == kDown || character == kUp) {
      PaintItem(screen, menu, item, false);
      if (character == kDown) {
        item = item == menu.items ? 1 : item + 1;
      } else {
        item = item == 1 ? menu.items : item - 1;
      }
      PaintItem(screen, menu, item, true);
    } else if (character == platform::kEnterCharacter) {
      return item;
    }
  }
}

}  // namespace screen
