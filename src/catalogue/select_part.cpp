/*
 * Draws a framed box with one row for each part of an aircraft, then lets the user pick among
 * those rows and returns the picker's result unchanged. Text rows and picker settings are given
 * separately, so a change to the layout has to be made in both.
 */
#include "catalogue/select_part.hpp"

#include "screen/draw_frame.hpp"
#include "screen/pick_from_menu.hpp"

namespace catalogue {

int SelectPart(screen::Console& console, const AircraftEntry& aircraft) {
  screen::ScreenBuffer& screen = console.screen();
  const int part_count = static_cast<int>(aircraft.parts.size());

  screen.SetCursor(13, 2);
  screen::DrawFrame(screen, 14, 1, 30, part_count + 2, 0);
  screen.SetColours(14, 1);
  screen.SetCursor(13, 4);
  screen.WriteLine("Select the part of plane:");
  for (int part = 1; part <= part_count; ++part) {
    // Part 1 lands on row 14, the first_row given to the picker below.
    screen.SetCursor(13 + part, 4);
    screen.WriteLine(PartOf(aircraft, part).label);
  }

  return screen::PickFromMenu(console, {.items = part_count,
                                        .first_row = 14,
                                        .bar_column = 3,
                                        .bar_width = 28,
                                        .normal_background = 1,
                                        .normal_foreground = 14,
                                        .highlight_background = 0,
                                        .highlight_foreground = 9});
}

}  // namespace catalogue
