// The text output of the screen model: where text lands, line ends, wrapping,
// scrolling of the text window, and the check point before every operation.
#include "screen/screen_buffer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "check_point_support.hpp"

namespace screen {
namespace {

// Drives a ScreenBuffer through cursor moves, colours and text, then reads back its memory, cells
// and cursor. Positions are 1-based row and column over 80 by 25 cells of two bytes each, so row
// 3, column 5 starts at byte 2 * 160 + 4 * 2 = 328. The attribute byte holds the background in its
// high half: colours 14 on 1 give 0x1E. The last test attaches a scripted check point that throws,
// and expects the screen unchanged.
TEST(ScreenBufferTest, CellsLieRowByRowCharacterThenAttribute) {
  ScreenBuffer screen;
  screen.SetColours(14, 1);
  screen.SetCursor(3, 5);
  screen.Write("AB");
  const auto memory = screen.memory();
  EXPECT_EQ(memory[2 * 160 + 4 * 2], 'A');
  EXPECT_EQ(memory[2 * 160 + 4 * 2 + 1], 0x1E);
  EXPECT_EQ(memory[2 * 160 + 5 * 2], 'B');
  EXPECT_EQ(screen.cursor(), (Position{3, 7}));
}

TEST(ScreenBufferTest, FullRowThenLineEndMovesDownOnce) {
  ScreenBuffer screen;
  screen.SetCursor(5, 1);
  // The 80 characters leave the cursor just past column 80 with the wrap still pending, so the
  // line end moves it to row 6, not on to row 7.
  screen.WriteLine(std::string(80, 'x'));
  EXPECT_EQ(screen.cursor(), (Position{6, 1}));
  EXPECT_EQ(screen.CharacterAt(6, 1), ' ');
}

TEST(ScreenBufferTest, WritingPastColumn80ContinuesOnTheNextRow) {
  ScreenBuffer screen;
  screen.SetCursor(5, 79);
  screen.Write("abc");
  EXPECT_EQ(screen.CharacterAt(5, 79), 'a');
  EXPECT_EQ(screen.CharacterAt(5, 80), 'b');
  EXPECT_EQ(screen.CharacterAt(6, 1), 'c');
  EXPECT_EQ(screen.cursor(), (Position{6, 2}));
}

TEST(ScreenBufferTest, WritingIntoColumn80LeavesTheCursorJustPastIt) {
  ScreenBuffer screen;
  screen.SetCursor(25, 71);
  screen.Write("0123456789");
  EXPECT_EQ(screen.cursor(), (Position{25, 81}));
  EXPECT_EQ(screen.CharacterAt(1, 1), ' ') << "nothing scrolled";
}

// Rows 1 to 25 are marked 'A' to 'Y' so that each row's movement can be traced. The line end on
// row 12 drops 'J' from row 10 and moves 'K' and 'L' up, while 'I' and 'M' outside the window
// stay.
TEST(ScreenBufferTest, LineEndOnTheWindowsLastRowScrollsOnlyTheWindow) {
  ScreenBuffer screen;
  for (int row = 1; row <= 25; ++row) {
    screen.SetCursor(row, 1);
    screen.Write(std::string(1, static_cast<char>('A' + row - 1)));
  }
  screen.SetWindow(10, 12);
  screen.SetColours(15, 4);
  screen.SetCursor(12, 3);
  screen.WriteLine("!");
  EXPECT_EQ(screen.CharacterAt(9, 1), 'I');
  EXPECT_EQ(screen.CharacterAt(10, 1), 'K');
  EXPECT_EQ(screen.CharacterAt(11, 1), 'L');
  EXPECT_EQ(screen.CharacterAt(11, 3), '!');
  EXPECT_EQ(screen.CharacterAt(12, 1), ' ');
  EXPECT_EQ(screen.AttributeAt(12, 1), 0x4F) << "the new row takes the current colours";
  EXPECT_EQ(screen.CharacterAt(13, 1), 'M');
  EXPECT_EQ(screen.cursor(), (Position{12, 1}));
}

TEST(ScreenBufferTest, ClearBlanksEveryCellInTheCurrentColours) {
  ScreenBuffer screen;
  screen.SetCursor(7, 7);
  screen.Write("text");
  screen.SetColours(15, 0);
  screen.Clear();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.CharacterAt(row, column), ' ');
      ASSERT_EQ(screen.AttributeAt(row, column), 0x0F);
    }
  }
  EXPECT_EQ(screen.cursor(), (Position{1, 1}));
}

TEST(ScreenBufferTest, EveryOperationReachesTheCheckPointBeforeActing) {
  const std::vector<std::pair<const char*, std::function<void(ScreenBuffer&)>>> operations = {
      {"SetCursor", [](ScreenBuffer& s) { s.SetCursor(9, 9); }},
      {"SetColours", [](ScreenBuffer& s) { s.SetColours(1, 2); }},
      {"Write", [](ScreenBuffer& s) { s.Write("x"); }},
      {"WriteLine", [](ScreenBuffer& s) { s.WriteLine("x"); }},
      {"SetWindow", [](ScreenBuffer& s) { s.SetWindow(3, 4); }},
      {"Clear", [](ScreenBuffer& s) { s.Clear(); }},
      {"ReadCursor", [](ScreenBuffer& s) { s.ReadCursor(); }},
      {"ReadCharacter", [](ScreenBuffer& s) { s.ReadCharacter(1, 1); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    testing_support::ScriptedCheckPoint wire;
    ScreenBuffer screen(&wire);
    // Position (2, 2) differs from where SetCursor, Write, WriteLine and Clear would leave the
    // cursor, so a change made before the throw shows.
    screen.SetCursor(2, 2);
    const auto before = screen.picture();
    const std::vector<std::uint8_t> cells(before.cells.begin(), before.cells.end());
    // Setup has already passed check points, so stopping starts from the next one, which belongs
    // to the operation under test.
    wire.StopFrom(wire.count + 1);
    EXPECT_ANY_THROW(operation(screen));
    EXPECT_EQ(std::vector<std::uint8_t>(screen.memory().begin(), screen.memory().end()), cells);
    EXPECT_EQ(screen.cursor(), (Position{2, 2}));
    EXPECT_EQ(screen.attribute(), 0x07);
  }
}

}  // namespace
}  // namespace screen
