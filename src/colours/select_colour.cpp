/*
 * Draws a framed list of colour labels and a boxed note, leaves the choice to PickFromMenu, and
 * turns the chosen item number into code text through the same table that supplied the labels.
 */
#include "colours/select_colour.hpp"

#include "colours/colour_table.hpp"
#include "screen/draw_frame.hpp"
#include "screen/pick_from_menu.hpp"

namespace colours {

std::string_view SelectColour(screen::Console& console) {
  screen::ScreenBuffer& screen = console.screen();

  screen.SetCursor(2, 40);
  screen::DrawFrame(screen, 15, 5, 30, 18, 0);
  screen.SetCursor(2, 48);
  screen.Write(" Select color: ");
  const int colour_count = static_cast<int>(kColourTable.size());
  for (int item = 1; item <= colour_count; ++item) {
    // Item 1 lands on row 3 and item 16 on row 18, so this offset and `first_row` below must
    // change together.
    screen.SetCursor(item + 2, 45);
    screen.Write(ColourTable(item).label);
  }

  screen.SetCursor(21, 10);
  screen::DrawFrame(screen, 11, 4, 60, 3, 0);
  screen.SetCursor(22, 11);
  screen.Write("Note: Some of the last colors may produce strange effects!");

  const int chosen = screen::PickFromMenu(console, {.items = colour_count,
                                                    .first_row = 3,
                                                    .bar_column = 41,
                                                    .bar_width = 28,
                                                    .normal_background = 5,
                                                    .normal_foreground = 15,
                                                    .highlight_background = 0,
                                                    .highlight_foreground = 10});
  // Item 16 gives "10"; the view points into the constant table, so it outlives this call, and a
  // number outside 1 to 16 would make the table's at() throw.
  return ColourTable(chosen).code_text;
}

}  // namespace colours
