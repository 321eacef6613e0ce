// The highlight-bar menu loop shared by every selection screen.
#pragma once

#include "screen/console.hpp"

namespace screen {

/// Where a menu's items lie and its colours; item i is on row first_row + i - 1.
struct MenuLayout {
  int items = 2;
  int first_row = 1;
  int bar_column = 1;
  int bar_width = 1;
  int normal_background = 0;
  int normal_foreground = 7;
  int highlight_background = 7;
  int highlight_foreground = 0;
};

/// Runs the bar over the menu's items, starting on item 1: Down (or a typed "P")
/// moves it down, Up (or "H") up, wrapping at both ends; returns the item under the
/// bar when Enter is pressed, 1 to items. Draws nothing but the bar.
int PickFromMenu(Console& console, const MenuLayout& menu);

}  // namespace screen
