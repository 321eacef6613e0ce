/*
 * Paints the main screen in layers on the console's one screen buffer, backdrop first and menu
 * last, then hands over to the menu picker, whose result is returned. Later pieces overwrite
 * earlier ones, so the order of the calls matters.
 */
#include "app/select_aircraft.hpp"

#include "catalogue/aircraft_catalogue.hpp"
#include "print/version.hpp"
#include "screen/draw_frame.hpp"
#include "screen/fill_backdrop.hpp"
#include "screen/pick_from_menu.hpp"

namespace app {

// Checked while compiling: changing the version in only one of the two places stops the build.
static_assert(kTitle.ends_with(std::string_view(print::kVersion)),
              "the main screen's title shows the program's version");

namespace {
constexpr std::uint8_t kBackdropPattern = 177;  // ▒
// The status line's two separators are the code page 437 vertical line, 179.
constexpr std::string_view kStatusLine =
    "By Quillfen from Ostrowvelde            \xB3 F1=Startover \xB3 F10=QUIT";
}  // namespace

int SelectAircraft(screen::Console& console, const patch::FailedJob* failed_job) {
  screen::ScreenBuffer& screen = console.screen();

  screen.Clear();
  screen::FillBackdrop(screen, kBackdropPattern);
  screen.SetColours(15, 1);
  screen.SetCursor(1, 15);
  screen.WriteLine(kTitle);
  screen.SetCursor(25, 15);
  screen.Write(kStatusLine);  // a line end here would scroll the screen

  // Comes after the backdrop, which would otherwise paint over it; null means there is no notice.
  if (failed_job != nullptr) patch::DrawFailedJobNotice(screen, *failed_job);

  screen.SetCursor(2, 2);
  screen::DrawFrame(screen, 15, 3, 24, 10, 0);
  screen.SetCursor(2, 5);
  screen.WriteLine(" Select aircraft: ");
  const int aircraft_count = static_cast<int>(catalogue::kAircraftCatalogue.size());
  for (int item = 1; item <= aircraft_count; ++item) {
    // Item 1 lands on row 3 and item 8 on row 10, labels starting at column 6.
    screen.SetCursor(item + 2, 6);
    screen.WriteLine(catalogue::AircraftCatalogue(item).label);
  }

  // `first_row` must stay equal to the row of item 1 above, or the bar would highlight the wrong
  // label.
  return screen::PickFromMenu(console, {.items = aircraft_count,
                                        .first_row = 3,
                                        .bar_column = 3,
                                        .bar_width = 22,
                                        .normal_background = 3,
                                        .normal_foreground = 15,
                                        .highlight_background = 0,
                                        .highlight_foreground = 10});
}

}  // namespace app
