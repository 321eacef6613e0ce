// The renderer: the bytes a terminal gets for a picture, and that a bar move in a
// menu sends its two rows and nothing else.
#include "platform/backends/posix_terminal/screen_renderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/backends/posix_terminal/terminfo.hpp"
#include "program_harness.hpp"
#include "screen/paint_bar.hpp"

namespace platform {
namespace {

// An xterm-like terminal: the plain ANSI strings, whose bytes the tests spell out.
TerminalStrings Xterm(int colours = 16, bool utf8 = true) {
  TerminalStrings strings = AnsiStrings();
  strings.colours = colours;
  strings.utf8 = utf8;
  return strings;
}

// The main screen as the program shows it while its menu waits.
screen::ScreenBuffer MainScreen() {
  testing_support::ProgramHarness h;
  EXPECT_THROW(app::RunProgram(h.machine), fake::KeysExhausted);
  screen::ScreenBuffer screen;
  std::copy(h.display.cells.begin(), h.display.cells.end(), screen.WritableMemory().begin());
  screen.SetCursor(h.display.cursor_row, h.display.cursor_column);
  return screen;
}

TEST(ScreenRendererTest, ABarMoveSendsItsTwoRowsAndTheCursorOnly) {
  ScreenRenderer renderer(Xterm());
  screen::ScreenBuffer screen = MainScreen();
  const std::string first = renderer.Render(screen.picture());
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "the first picture clears the terminal";
  EXPECT_NE(first.find("Tintbay. Version 1.01"), std::string::npos);
  EXPECT_EQ(renderer.Render(screen.picture()), "") << "an unchanged picture sends nothing";

  // Down in the aircraft menu: row 3 back to white on cyan, row 4 light green on
  // black. White is still current from the status line, drawn last.
  screen::PaintBar(screen, 22, 3, 3, 3, 15);
  screen::PaintBar(screen, 22, 4, 3, 0, 10);
  const std::string move = renderer.Render(screen.picture());
  EXPECT_EQ(move,
            "\x1b[3;3H\x1b[46m   Sopwith            "
            "\x1b[4;3H\x1b[92m\x1b[40m   Sailplane          "
            "\x1b[11;1H");
  EXPECT_LE(move.size(), 86u);
}

TEST(ScreenRendererTest, EightColoursShowTheBrightHalfBold) {
  ScreenRenderer renderer(Xterm(8));
  screen::ScreenBuffer screen;
  screen.SetColours(15, 1);
  screen.Write("A");
  screen.SetColours(7, 1);
  screen.Write("B");
  const std::string bytes = renderer.Render(screen.picture());
  EXPECT_NE(bytes.find("\x1b[1;1H\x1b[1m\x1b[37m\x1b[44mA\x1b[0m\x1b[37m\x1b[44mB"), std::string::npos)
      << bytes;
}

// Where each row of a monochrome rendering is in reverse video: '#' for a
// reversed cell, '.' for a plain one, rows with no reversed cell left out.
std::vector<std::string> ReversedCells(const screen::ScreenBuffer& screen) {
  ScreenRenderer renderer(Xterm(0));
  screen::ScreenBuffer plain;
  renderer.Render(plain.picture());
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string cells;
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The cell alone on a plain screen: reverse video is switched on for it or not.
      const int offset = CellOffset(row, column);
      const auto memory = plain.WritableMemory();
      const std::uint8_t was[2] = {memory[offset], memory[offset + 1]};
      memory[offset] = screen.memory()[offset];
      memory[offset + 1] = screen.memory()[offset + 1];
      cells += renderer.Render(plain.picture()).find("\x1b[7m") != std::string::npos ? '#' : '.';
      memory[offset] = was[0];
      memory[offset + 1] = was[1];
      renderer.Render(plain.picture());
    }
    if (cells.find('#') != std::string::npos) rows.push_back(std::to_string(row) + ":" + cells);
  }
  return rows;
}

TEST(ScreenRendererTest, WithoutColoursOnlyTheBarIsInReverseVideo) {
  screen::ScreenBuffer screen = MainScreen();
  const std::string bar = "3:.." + std::string(22, '#') + std::string(56, '.');
  EXPECT_EQ(ReversedCells(screen), std::vector<std::string>{bar})
      << "not the title, the backdrop, the box, its shadows nor the status line";

  ScreenRenderer renderer(Xterm(0));
  renderer.Render(screen.picture());
  screen::PaintBar(screen, 22, 3, 3, 3, 15);
  screen::PaintBar(screen, 22, 4, 3, 0, 10);
  EXPECT_EQ(renderer.Render(screen.picture()),
            "\x1b[3;3H   Sopwith            \x1b[4;3H\x1b[7m   Sailplane          \x1b[11;1H")
      << "a bar move in monochrome: the old row plain, the new one reversed";
}

TEST(ScreenRendererTest, WithoutColoursTheOtherMenusBarsStandOutAndTheFarewellIsPlain) {
  screen::ScreenBuffer screen;
  screen.Clear();
  for (const auto& [attribute, reversed] : std::initializer_list<std::pair<std::uint8_t, bool>>{
           {0x0A, true},   // the aircraft and colour menus' bar, light green on black
           {0x09, true},   // the part menu's bar, light blue on black
           {0x0F, false},  // the farewell line, white on black
           {0x07, false},  // a cleared screen
           {0x08, false},  // a side shadow
           {0x70, false},  // a bottom shadow
           {0x1E, false},  // the part menu's box
           {0x5F, false},  // the colour menu's box
           {0x4F, false},  // the failed-job notice
       }) {
    screen::PaintBar(screen, 1, 1, 1, attribute >> 4, attribute & 0x0F);
    EXPECT_EQ(ReversedCells(screen).size(), reversed ? 1u : 0u) << std::hex << int{attribute};
  }

  ScreenRenderer renderer(Xterm(0));
  screen.SetColours(15, 0);
  screen.Clear();
  screen.WriteLine("Thanx for using Tintbay by Ostrowvelde");
  EXPECT_EQ(renderer.RenderFinal(screen.picture()),
            "\x1b[0m\x1b[H\x1b[2J\x1b[1;1HThanx for using Tintbay by Ostrowvelde\x1b[0m\x1b[2;1H");
}

TEST(ScreenRendererTest, GlyphsInUtf8OrAsAsciiStandIns) {
  EXPECT_EQ(ScreenRenderer(Xterm()).Glyph(177), "▒");
  EXPECT_EQ(ScreenRenderer(Xterm()).Glyph(201), "╔");
  EXPECT_EQ(ScreenRenderer(Xterm()).Glyph(179), "│");
  const ScreenRenderer ascii(Xterm(16, false));
  EXPECT_EQ(ascii.Glyph(177) + ascii.Glyph(201) + ascii.Glyph(205) + ascii.Glyph(186) + ascii.Glyph('x'),
            "#+-|x");
}

TEST(ScreenRendererTest, TextInALineIsInItsColoursWhateverTheScreenLeftCurrent) {
  ScreenRenderer renderer(Xterm());
  // The picture leaves light red on black current; the text must not count on it.
  screen::ScreenBuffer screen;
  screen.SetColours(12, 0);
  screen.Write("x");
  renderer.Render(screen.picture());
  EXPECT_EQ(renderer.RenderInline("\xDB\xDB", 12), "\x1b[91m\x1b[40m██\x1b[0m");
  EXPECT_EQ(renderer.RenderInline("\xDB", 3), "\x1b[36m\x1b[40m█\x1b[0m");

  ScreenRenderer eight(Xterm(8));
  EXPECT_EQ(eight.RenderInline("\xDB", 12), "\x1b[1m\x1b[31m\x1b[40m█\x1b[0m");
  EXPECT_EQ(eight.RenderInline("\xDB", 4), "\x1b[31m\x1b[40m█\x1b[0m") << "no bold left from before";
  EXPECT_EQ(ScreenRenderer(Xterm(16, false)).RenderInline("\xDB", 4), "\x1b[31m\x1b[40m#\x1b[0m");
}

TEST(ScreenRendererTest, TheFinalPictureStandsOnAClearedTerminal) {
  ScreenRenderer renderer(Xterm());
  screen::ScreenBuffer screen;
  screen.SetColours(15, 0);
  screen.Clear();
  screen.WriteLine("Thanx for using Tintbay by Ostrowvelde");
  EXPECT_EQ(
      renderer.RenderFinal(screen.picture()),
      "\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[97m\x1b[40mThanx for using Tintbay by Ostrowvelde\x1b[0m\x1b[2;1H");
}

TEST(ScreenRendererTest, AfterInvalidateEverythingIsSentAgain) {
  ScreenRenderer renderer(Xterm());
  screen::ScreenBuffer screen = MainScreen();
  const std::string first = renderer.Render(screen.picture());
  renderer.Invalidate();
  EXPECT_EQ(renderer.Render(screen.picture()), first);
}

}  // namespace
}  // namespace platform
