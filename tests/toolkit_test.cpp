// The drawing toolkit: the backdrop, attribute bars, framed boxes with their
// shadows, and the highlight-bar menu loop.
#include <gtest/gtest.h>

#include "check_point_support.hpp"
#include "platform/fakes/fakes.hpp"
#include "screen/draw_frame.hpp"
#include "screen/fill_backdrop.hpp"
#include "screen/paint_bar.hpp"
#include "screen/pick_from_menu.hpp"
#include "screen_test_support.hpp"

namespace screen {
namespace {

using platform::CharacterKey;
using platform::ExtendedKey;
using platform::kCtrl;
using platform::KeyOf;
using platform::PcKey;
using testing_support::Attributes;
using testing_support::Glyphs;
using testing_support::Lines;
using testing_support::Region;
using testing_support::Repeat;

// A frame is drawn first so that the screen holds foreign glyphs, colours and a moved cursor: a
// cell the backdrop failed to overwrite would show up in the comparison of all 25 rows. Glyphs and
// attributes are compared separately, and in the attribute picture a letter stands for a whole
// byte: T is 0x1F, white (15) on blue (1), and the dot is 0x17.
TEST(FillBackdropTest, PaintsTitleBarPatternAndStatusBar) {
  ScreenBuffer screen;
  screen.SetCursor(4, 4);
  DrawFrame(screen, 15, 3, 24, 10, 0);  // replaced with everything else
  FillBackdrop(screen, 177);
  std::vector<std::string> glyphs(25, Repeat("▒", 80));
  glyphs.front() = glyphs.back() = std::string(80, ' ');
  EXPECT_EQ(Glyphs(screen.memory()), Lines(glyphs));
  std::vector<std::string> attributes(25, std::string(80, '.'));
  attributes.front() = attributes.back() = std::string(80, 'T');
  EXPECT_EQ(Attributes(screen.memory(), {{'T', 0x1F}, {'.', 0x17}}), Lines(attributes));
  EXPECT_EQ(screen.cursor(), (Position{2, 1}));
  EXPECT_EQ(screen.attribute(), 0x1F);

  // Text written on row 1 or 25 afterwards scrolls nothing.
  screen.SetCursor(25, 75);
  // Six characters from column 75 end exactly in column 80 of the last row, the cell after which a
  // screen would normally scroll. A scroll of the whole screen by one line would bring pattern
  // character 177 up into row 1, so a blank there shows that none happened.
  screen.Write("abcdef");
  EXPECT_EQ(screen.CharacterAt(1, 1), ' ');
  EXPECT_EQ(screen.CharacterAt(2, 1), 177);
}

// The drawing order is visible only in a half-finished picture, so each case breaks the drawing
// off at a numbered check point and looks at what is already there. After the first four, check
// points 5 to 7 belong to row 24, and each further row takes two: stopping at 8 leaves rows 25 and
// 24 drawn, at 10 also row 23, at 12 also row 22.
TEST(FillBackdropTest, DrawsTheStatusBarFirstAndThenRowsFromTheBottomUp) {
  // Check points: window, colours, cursor, status bar; colours, cursor, row 24; cursor...
  struct Case {
    int stop_at;
    int last_filled_row;  // rows from 25 down to this one are drawn
  };
  for (const Case& c : {Case{5, 25}, Case{8, 24}, Case{10, 23}, Case{12, 22}}) {
    SCOPED_TRACE(c.stop_at);
    // Declared before the screen, which is given its address, so that it outlives the screen.
    testing_support::ScriptedCheckPoint stop;
    stop.StopFrom(c.stop_at);
    ScreenBuffer screen(&stop);
    EXPECT_ANY_THROW(FillBackdrop(screen, 177));
    for (int row = 1; row <= 25; ++row) {
      const bool drawn = row >= c.last_filled_row;
      // 0x07 is the attribute of an untouched cell. Pattern rows (0x17) and bars (0x1F) both
      // differ from it, so one cell in the middle tells whether its row was drawn.
      EXPECT_EQ(screen.AttributeAt(row, 40) != 0x07, drawn) << "row " << row;
    }
  }
}

TEST(PaintBarTest, RecoloursCellsWithoutTouchingCharactersCursorOrColours) {
  ScreenBuffer screen;
  screen.SetCursor(3, 3);
  // SetColours takes the foreground first, giving 0x3F here, while PaintBar takes width, row,
  // column, background and then foreground. Swapping the last two silently gives other colours.
  screen.SetColours(15, 3);
  screen.Write("Sopwith");
  screen.SetCursor(20, 20);
  // The same 22 cells are painted highlighted (0x0A), normal (0x3F) and highlighted again, as a
  // moving bar does. The last call alone decides the colour, and the text beneath must survive all
  // three.
  PaintBar(screen, 22, 3, 3, 0, 10);
  PaintBar(screen, 22, 3, 3, 3, 15);
  PaintBar(screen, 22, 3, 3, 0, 10);
  EXPECT_EQ(Glyphs(screen.memory(), {3, 1, 3, 80}), "  Sopwith" + std::string(71, ' ') + "\n");
  EXPECT_EQ(Attributes(screen.memory(), {{'g', 0x0A}, {'.', 0x07}}, {3, 1, 3, 80}),
            ".." + std::string(22, 'g') + std::string(56, '.') + "\n");
  EXPECT_EQ(screen.cursor(), (Position{20, 20}));
  EXPECT_EQ(screen.attribute(), 0x3F);
}

// A bar is a run of cells, not a rectangle: two cells from column 80 of row 5 are that cell and
// column 1 of row 6. The neighbours on both sides are checked to catch a run that is one cell too
// long or starts too early.
TEST(PaintBarTest, RunsInReadingOrderAndStopsAtTheScreenEnd) {
  ScreenBuffer screen;
  PaintBar(screen, 2, 5, 80, 4, 14);
  EXPECT_EQ(screen.AttributeAt(5, 79), 0x07);
  EXPECT_EQ(screen.AttributeAt(5, 80), 0x4E);
  EXPECT_EQ(screen.AttributeAt(6, 1), 0x4E);
  EXPECT_EQ(screen.AttributeAt(6, 2), 0x07);

  PaintBar(screen, 3, 0, 10, 1, 1);  // a row below 1 is row 1
  EXPECT_EQ(screen.AttributeAt(1, 10), 0x11);
  EXPECT_EQ(screen.AttributeAt(1, 12), 0x11);

  // Only two of the 50 cells exist from column 79 of row 25, so the run is cut there. The width of
  // 0 below must leave even its starting cell alone.
  PaintBar(screen, 50, 25, 79, 2, 2);  // would run off the screen
  EXPECT_EQ(screen.AttributeAt(25, 79), 0x22);
  EXPECT_EQ(screen.AttributeAt(25, 80), 0x22);
  PaintBar(screen, 0, 10, 10, 2, 2);
  EXPECT_EQ(screen.AttributeAt(10, 10), 0x07);
}

ScreenBuffer Backdrop() {
  ScreenBuffer screen;
  FillBackdrop(screen, 177);
  return screen;
}

// The cursor gives the top left corner, so the box covers rows 2 to 11 and columns 2 to 25. Its
// shadow is shifted two columns right and one row down: columns 26 and 27 beside rows 3 to 11, and
// columns 4 to 27 of row 12. The shadow changes attributes only, so the backdrop's pattern still
// shows in the glyphs.
TEST(DrawFrameTest, DoubleFrameWithShadowOnTheBackdrop) {
  ScreenBuffer screen = Backdrop();
  screen.SetCursor(2, 2);
  DrawFrame(screen, 15, 3, 24, 10, 0);
  const Region box_and_shadow{2, 1, 12, 28};
  std::vector<std::string> glyphs{"▒╔" + Repeat("═", 22) + "╗▒▒▒"};
  for (int row = 3; row <= 10; ++row) glyphs.push_back("▒║" + std::string(22, ' ') + "║▒▒▒");
  glyphs.push_back("▒╚" + Repeat("═", 22) + "╝▒▒▒");
  glyphs.push_back(Repeat("▒", 28));
  EXPECT_EQ(Glyphs(screen.memory(), box_and_shadow), Lines(glyphs));
  EXPECT_EQ(Attributes(screen.memory(), {{'.', 0x17}, {'B', 0x3F}, {'s', 0x70}, {'r', 0x08}}, box_and_shadow),
            Lines({
                ".BBBBBBBBBBBBBBBBBBBBBBBB...",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                ".BBBBBBBBBBBBBBBBBBBBBBBBrr.",
                "...ssssssssssssssssssssssss.",
            }));
  EXPECT_EQ(screen.attribute(), 0x3F) << "the box's colours stay current";
  // Just past the bottom right corner: row 2 + 10 - 1 = 11, column 2 + 24 = 26.
  EXPECT_EQ(screen.cursor(), (Position{11, 26}));
}

// The glyphs of a box drawn at (3, 3) on a blank screen, 16 columns wide.
std::string BoxGlyphs(int width, int height, int style) {
  ScreenBuffer screen;
  screen.SetCursor(3, 3);
  DrawFrame(screen, 7, 0, width, height, style);
  // The region ends at the box's last row, and its 16 columns leave room to see whether a style
  // draws more than the width asked for.
  return Glyphs(screen.memory(), {3, 3, 3 + height - 1, 18});
}

// Styles 1 to 3 add a blank column on each side, so a width of 10 covers 12 columns, while style 0
// covers exactly 10. The numbers 4 and -1 stand for out-of-range styles, which draw as style 0. A
// height of 2 leaves just the two borders.
TEST(DrawFrameTest, TheFourStylesAndTheirWidths) {
  EXPECT_EQ(BoxGlyphs(10, 3, 1), Lines({" ╓────────╖     ", " ║        ║     ", " ╙────────╜     "}));
  EXPECT_EQ(BoxGlyphs(10, 3, 2), Lines({" ╒════════╕     ", " │        │     ", " ╘════════╛     "}));
  EXPECT_EQ(BoxGlyphs(10, 3, 3), Lines({" ┌────────┐     ", " │        │     ", " └────────┘     "}));
  EXPECT_EQ(BoxGlyphs(10, 3, 0), Lines({"╔════════╗      ", "║        ║      ", "╚════════╝      "}));
  EXPECT_EQ(BoxGlyphs(10, 3, 4), BoxGlyphs(10, 3, 0));
  EXPECT_EQ(BoxGlyphs(10, 3, -1), BoxGlyphs(10, 3, 0));
  EXPECT_EQ(BoxGlyphs(10, 2, 0), Lines({"╔════════╗      ", "╚════════╝      "}));
}

TEST(DrawFrameTest, ShadowFollowsTheDrawnWidth) {
  ScreenBuffer screen;
  // The ground is coloured 0x11 because a fresh screen is already 0x07, the very attribute the
  // bottom shadow gets over blanks, and the shadow would then be invisible to the comparison.
  screen.SetColours(1, 1);
  screen.Clear();
  screen.SetCursor(3, 3);
  DrawFrame(screen, 15, 1, 10, 2, 1);  // style 1 draws 12 columns, 3 to 14
  EXPECT_EQ(Attributes(screen.memory(), {{'.', 0x11}, {'B', 0x1F}, {'s', 0x07}, {'r', 0x08}}, {3, 1, 5, 20}),
            Lines({"..BBBBBBBBBBBB......", "..BBBBBBBBBBBBrr....", "....ssssssssssss...."}));
}

// One cell picks both shadow colours: 178 gives 0x70 for both, 177 gives 0x70 below and 0x08 at
// the right, and the other characters tried give 0x07 and 0x08. The rest of the screen is filled
// with a different character in each case, so code that looked at the cells beside the box would
// pick wrongly.
TEST(DrawFrameTest, ShadowColoursDependOnTheOneCellUnderTheBottomShadow) {
  struct Case {
    std::uint8_t under;  // the character in cell (R + H, C + 2)
    std::uint8_t right_cells;
    std::uint8_t bottom_attribute;
    std::uint8_t right_attribute;
  };
  for (const Case& c : {Case{178, ' ', 0x70, 0x70}, Case{' ', 178, 0x07, 0x08}, Case{177, 178, 0x70, 0x08},
                        Case{176, 177, 0x07, 0x08}, Case{179, 177, 0x07, 0x08}}) {
    SCOPED_TRACE(static_cast<int>(c.under));
    ScreenBuffer screen;
    screen.SetColours(6, 2);
    screen.Clear();
    for (int row = 1; row <= 25; ++row) {
      screen.SetCursor(row, 1);
      screen.Write(std::string(80, static_cast<char>(c.right_cells)));
    }
    screen.SetCursor(8, 4);  // box rows 4 to 7, columns 4 to 9
    // Written after the fill, which would otherwise overwrite it. The box starts at row 4, column
    // 2 and is 4 high, so (R + H, C + 2) is row 8, column 4.
    screen.Write(std::string(1, static_cast<char>(c.under)));
    screen.SetCursor(4, 2);
    DrawFrame(screen, 15, 1, 6, 4, 0);
    for (int column = 4; column <= 9; ++column) EXPECT_EQ(screen.AttributeAt(8, column), c.bottom_attribute);
    for (int row = 5; row <= 7; ++row) {
      EXPECT_EQ(screen.AttributeAt(row, 8), c.right_attribute);
      EXPECT_EQ(screen.AttributeAt(row, 9), c.right_attribute);
    }
    EXPECT_EQ(screen.AttributeAt(4, 8), 0x26) << "the top row has no right shadow";
    EXPECT_EQ(screen.CharacterAt(8, 4), c.under) << "shadows keep their characters";
  }
}

// Runs the menu against fakes, with a scripted key list in place of a user. The console is
// declared last because it is built from the other four members, and tests replace or inspect
// those members while the console goes on using them.
class MenuTest : public ::testing::Test {
 protected:
  int Pick(std::vector<platform::Key> keys, int items = 4) {
    keyboard = platform::fake::FakeKeyboard(std::move(keys));
    return PickFromMenu(console, {.items = items,
                                  .first_row = 5,
                                  .bar_column = 3,
                                  .bar_width = 6,
                                  .normal_background = 1,
                                  .normal_foreground = 14,
                                  .highlight_background = 0,
                                  .highlight_foreground = 9});
  }
  // Finds the bar by its highlight attribute, 0x09 (background 0, foreground 9), in the bar's
  // first column. Returns 0 when no row has it and -1 when more than one does, so a bar that was
  // not erased behind itself fails the comparison too.
  int BarRow() const {
    int row = 0;
    for (int r = 1; r <= 25; ++r) {
      if (screen.AttributeAt(r, 3) == 0x09) row = row == 0 ? r : -1;
    }
    return row;
  }

  ScreenBuffer screen;
  platform::fake::FakeDisplay display;
  platform::fake::FakeKeyboard keyboard;
  platform::fake::FakeCommandInterpreter interpreter;
  Console console{screen, display, keyboard, interpreter};
};

const platform::Key kDown = KeyOf(PcKey::Down);
const platform::Key kUp = KeyOf(PcKey::Up);
const platform::Key kEnter = CharacterKey(13);

// Items count from 1 and the first is on row 5, hence the bar on row 4 + chosen. The letters P and
// H act as arrows because the PC scan codes of Down and Up are 80 and 72, the codes of those
// capitals, and the menu does not tell a plain character from an extended key with the same code.
TEST_F(MenuTest, EnterChoosesTheItemUnderTheBar) {
  struct Case {
    const char* name;
    std::vector<platform::Key> keys;
    int items;
    int chosen;
  };
  const std::vector<Case> cases = {
      {"Enter at once", {kEnter}, 4, 1},
      {"Down twice", {kDown, kDown, kEnter}, 4, 3},
      {"Up wraps to the last", {kUp, kEnter}, 4, 4},
      {"Down wraps to the first", {kDown, kDown, kDown, kDown, kEnter}, 4, 1},
      {"two items toggle down", {kDown, kDown, kDown, kEnter}, 2, 2},
      {"two items toggle up", {kUp, kEnter}, 2, 2},
      {"capital P is Down", {CharacterKey('P'), kEnter}, 4, 2},
      {"capital H is Up", {CharacterKey('H'), kEnter}, 4, 4},
      {"p and h do nothing", {CharacterKey('p'), CharacterKey('h'), kEnter}, 4, 1},
      {"other keys do nothing",
       {CharacterKey('2'), CharacterKey(27), CharacterKey(9), KeyOf(PcKey::Left), KeyOf(PcKey::Right),
        KeyOf(PcKey::Up, kCtrl), KeyOf(PcKey::F2), ExtendedKey(platform::kAltEnterScanCode), kEnter},
       4,
       1},
      {"an extended key ending in P moves down", {ExtendedKey('P'), kEnter}, 4, 2},
      {"an extended key ending in 13 is Enter", {kDown, ExtendedKey(13)}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bar stays on the screen after a choice, so without a fresh one BarRow could find the bar
    // of the case before.
    screen = ScreenBuffer();
    EXPECT_EQ(Pick(c.keys, c.items), c.chosen);
    EXPECT_EQ(BarRow(), 4 + c.chosen) << "the bar stays on the chosen item";
  }
}

TEST_F(MenuTest, ABarMoveRecoloursExactlyTheTwoRows) {
  // 14 on 1 is also the menu's normal colour pair (0x1E), so a row the bar has left ends up
  // identical to its earlier state and drops out of the comparison.
  screen.SetColours(14, 1);
  for (int row = 5; row <= 8; ++row) {
    screen.SetCursor(row, 3);
    screen.Write("item  ");
  }
  const std::vector<std::uint8_t> before(screen.memory().begin(), screen.memory().end());
  EXPECT_EQ(Pick({kDown, kEnter}), 2);
  const std::vector<std::uint8_t> after(screen.memory().begin(), screen.memory().end());
  std::vector<int> changed_cells;
  for (int offset = 0; offset < kScreenBytes; ++offset) {
    if (before[offset] != after[offset]) {
      // A cell is two bytes, the character at the even offset and its attribute at the odd one, so
      // offset / 2 is the cell number, counted from 0 in reading order.
      EXPECT_EQ(offset % 2, 1) << "only attributes change";
      changed_cells.push_back(offset / 2);
    }
  }
  // Row 6, columns 3 to 8, now highlighted; row 5 went from the bar back to normal.
  ASSERT_EQ(changed_cells.size(), 6u);
  EXPECT_EQ(changed_cells.front(), 5 * 80 + 2);
}

// The script holds Down and no Enter. Down is already waiting, so it is taken without a wait; then
// the keys run out, the screen is shown once, and the single wait ends in the fake's exception.
// One show and one wait therefore prove that neither happened before Down.
TEST_F(MenuTest, WaitsOnlyWhenNoKeyIsWaitingAndShowsTheScreenFirst) {
  keyboard = platform::fake::FakeKeyboard({kDown});
  EXPECT_THROW(PickFromMenu(console, {.items = 3, .first_row = 5, .bar_column = 3, .bar_width = 6}),
               platform::fake::KeysExhausted);
  EXPECT_EQ(display.shows, 1);
  EXPECT_EQ(keyboard.waits, 1);
  EXPECT_EQ(display.cells[CellOffset(6, 3) + 1], 0x70) << "the shown picture has the moved bar";
}

}  // namespace
}  // namespace screen
