// The three selection screens, compared cell by cell with the screens the user
// must see: the main screen, the part menus of two-, five- and six-part aircraft,
// the colour screen over them, and the bars after a few moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/contract.hpp"
#include "program_harness.hpp"
#include "screen_test_support.hpp"

namespace {

using namespace testing_support;

// Attribute letters: the backdrop and its bars, the three boxes and their bars, shadows.
const Legend kLegend = {
    {'T', 0x1F}, {'.', 0x17},               // title and status bars; pattern
    {'A', 0x3F}, {'g', 0x0A},               // aircraft box; aircraft and colour bars
    {'P', 0x1E}, {'b', 0x09},               // part box; part bar
    {'C', 0x5F}, {'N', 0x4B},               // colour box; note box
    {'s', 0x70}, {'r', 0x08}, {'W', 0x4F},  // bottom and right shadows; failed-job notice
};

// The screen a test expects, painted piece by piece from the layout.
class ExpectedScreen {
 public:
  ExpectedScreen() : glyphs_(25, std::vector<std::string>(80, " ")), attributes_(25, std::string(80, '?')) {}

  /// Puts UTF-8 `text` at (row, column) in the colours of `letter`.
  void Text(int row, int column, const std::string& text, char letter) {
    for (std::size_t i = 0; i < text.size();) {
      const unsigned char lead = static_cast<unsigned char>(text[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      glyphs_[row - 1][column - 1] = text.substr(i, length);
      attributes_[row - 1][column - 1] = letter;
      i += length;
      ++column;
    }
  }
  /// Recolours `count` cells from (row, column), as a bar or a shadow does.
  void Colour(int row, int column, int count, char letter) {
    for (int i = 0; i < count; ++i) attributes_[row - 1][column - 1 + i] = letter;
  }
  std::string GlyphDump() const {
    std::string out;
    for (const auto& row : glyphs_) {
      for (const auto& glyph : row) out += glyph;
      out += '\n';
    }
    return out;
  }
  std::string AttributeDump() const { return Lines(attributes_); }

 private:
  std::vector<std::vector<std::string>> glyphs_;
  std::vector<std::string> attributes_;
};

ExpectedScreen MainScreen(int bar_item = 1) {
  ExpectedScreen s;
  s.Text(1, 1, std::string(80, ' '), 'T');
  for (int row = 2; row <= 24; ++row) s.Text(row, 1, Repeat("▒", 80), '.');
  s.Text(25, 1, std::string(80, ' '), 'T');
  s.Text(1, 15, "Tintbay. Version 1.01", 'T');
  s.Text(25, 15, "By Quillfen from Ostrowvelde            │ F1=Startover │ F10=QUIT", 'T');
  const std::vector<std::string> box = {
      "╔══ Select aircraft: ══╗",  "║   Sopwith            ║", "║   Sailplane          ║",
      "║   Cessna  [FS5.0 ]   ║",  "║   Cessna  [FS5.0a]   ║", "║   LearJet [FS5.0 ]   ║",
      "║   LearJet [FS5.0a]   ║",  "║   DC-9    [FS5.0 ]   ║", "║   DC-9    [FS5.0a]   ║",
      "╚" + Repeat("═", 22) + "╝",
  };
  for (int i = 0; i < 10; ++i) s.Text(2 + i, 2, box[i], 'A');
  s.Colour(12, 4, 24, 's');
  for (int row = 3; row <= 11; ++row) s.Colour(row, 26, 2, 'r');
  s.Colour(2 + bar_item, 3, 22, 'g');
  return s;
}

void AddPartMenu(ExpectedScreen& s, const std::vector<std::string>& labels, int bar_item = 1) {
  const int height = static_cast<int>(labels.size()) + 2;
  s.Text(13, 2, "╔═Select the part of plane:══╗", 'P');
  for (std::size_t i = 0; i < labels.size(); ++i) {
    s.Text(14 + static_cast<int>(i), 2, "║ " + labels[i] + std::string(27 - labels[i].size(), ' ') + "║",
           'P');
  }
  s.Text(12 + height, 2, "╚" + Repeat("═", 28) + "╝", 'P');
  s.Colour(13 + height, 4, 30, 's');
  for (int row = 14; row <= 12 + height; ++row) s.Colour(row, 32, 2, 'r');
  s.Colour(13 + bar_item, 3, 28, 'b');
}

const std::vector<std::string> kColourLabels = {
    "Black", "Shade Of Gray 1", "Shade Of Gray 2", "White", "Red", "Green",
    "Blue",  "Orange",          "Yellow",          "Brown", "Tan", "Coral/Copper",
    "Olive", "Dark Aqua",       "Pink ",           "Lime"};

void AddColourScreen(ExpectedScreen& s, int bar_item = 1) {
  s.Text(2, 40, "╔═══════ Select color: ══════╗", 'C');
  for (int i = 0; i < 16; ++i) {
    s.Text(3 + i, 40, "║    " + kColourLabels[i] + std::string(24 - kColourLabels[i].size(), ' ') + "║", 'C');
  }
  s.Text(19, 40, "╚" + Repeat("═", 28) + "╝", 'C');
  s.Colour(20, 42, 30, 's');
  for (int row = 3; row <= 19; ++row) s.Colour(row, 70, 2, 'r');
  s.Colour(2 + bar_item, 41, 28, 'g');
  s.Text(21, 10, "╔" + Repeat("═", 58) + "╗", 'N');
  s.Text(22, 10, "║Note: Some of the last colors may produce strange effects!║", 'N');
  s.Text(23, 10, "╚" + Repeat("═", 58) + "╝", 'N');
  s.Colour(24, 12, 60, 's');
  for (int row = 22; row <= 23; ++row) s.Colour(row, 70, 2, 'r');
}

const std::vector<std::string> kSopwithParts = {"Top 1/2 engine cowling", "Bot/Wheel hubs"};
const std::vector<std::string> kLearJetParts = {"Fuselage/Vert. Stabilizers", "Wings/Hor. stab's/Eng. mnts",
                                                "Little nose cone", "Racing stripe", "Wing tank fins"};
const std::vector<std::string> kDc9Parts = {
    "Fuselage", "Tail triangle", "Window stripe", "Night Windows", "Gear/Nose/Intakes/Exhausts", "Engines"};

// Runs the program on the keys typed so far until it waits with none left, and
// compares the screen it showed then with `expected`.
void ExpectScreenWhenWaiting(ProgramHarness& h, const ExpectedScreen& expected) {
  EXPECT_THROW(app::RunProgram(h.machine), platform::fake::KeysExhausted);
  EXPECT_EQ(Glyphs(h.display.cells), expected.GlyphDump());
  EXPECT_EQ(Attributes(h.display.cells, kLegend), expected.AttributeDump());
}

TEST(ScreensTest, MainScreenAsItsMenuWaits) {
  ProgramHarness h;
  ExpectScreenWhenWaiting(h, MainScreen());
  EXPECT_EQ(h.display.cursor_row, 11);
  EXPECT_EQ(h.display.cursor_column, 1);
}

TEST(ScreensTest, PartMenusOfTwoFiveAndSixParts) {
  struct Case {
    int aircraft;
    const std::vector<std::string>* parts;
  };
  for (const Case& c : {Case{1, &kSopwithParts}, Case{6, &kLearJetParts}, Case{7, &kDc9Parts}}) {
    SCOPED_TRACE(c.aircraft);
    ProgramHarness h;
    h.Choose(c.aircraft);
    ExpectedScreen expected = MainScreen(c.aircraft);
    AddPartMenu(expected, *c.parts);
    ExpectScreenWhenWaiting(h, expected);
  }
}

TEST(ScreensTest, ColourScreenOverTheOtherMenus) {
  ProgramHarness h;
  h.Choose(7);
  h.Choose(5);
  ExpectedScreen expected = MainScreen(7);
  AddPartMenu(expected, kDc9Parts, 5);
  AddColourScreen(expected);
  ExpectScreenWhenWaiting(h, expected);
}

TEST(ScreensTest, BarsAfterAFewMoves) {
  // Aircraft: Up wraps to item 8, Down wraps to 1, Down to 2. Parts: Up wraps to
  // part 2 of 2. Colours: Up wraps to "Lime" (16), Up, Down, Up, Up: "Dark Aqua" (14).
  ProgramHarness h;
  for (platform::Key key : {keys::kUp, keys::kDown, keys::kDown, keys::kEnter, keys::kUp, keys::kEnter,
                            keys::kUp, keys::kUp, keys::kDown, keys::kUp, keys::kUp}) {
    h.keyboard.Type(key);
  }
  ExpectedScreen expected = MainScreen(2);
  AddPartMenu(expected, {"Wing/Fus. Top/Stab's", "Canopy/Fus. Bottom"}, 2);
  AddColourScreen(expected, 14);
  ExpectScreenWhenWaiting(h, expected);
}

// A job whose patcher reports that the aircraft file is missing, by its exit
// status, and says so on its standard error.
void FailEveryPatch(ProgramHarness& h) {
  h.interpreter.on_run = [](std::string_view line) {
    const int file_not_found = patcher::ReasonOf(platform::FileError::NotFound).exit_status;
    if (line.starts_with("d.exe")) {
      return platform::CommandOutcome{false, "d.exe: sim2.air: file not found", file_not_found};
    }
    return platform::CommandOutcome{};
  };
  h.Choose(6);
  h.Choose(2);
  h.Choose(5);
}

TEST(ScreensTest, AFailedJobLeavesANoticeOnTheNextMainScreen) {
  ProgramHarness h;
  FailEveryPatch(h);
  ExpectedScreen expected = MainScreen();
  expected.Text(13, 2, "╔" + Repeat("═", 28) + "╗", 'W');
  expected.Text(14, 2, "║ sim2.air not changed:      ║", 'W');
  expected.Text(15, 2, "║ file not found             ║", 'W');
  expected.Text(16, 2, "╚" + Repeat("═", 28) + "╝", 'W');
  expected.Colour(17, 4, 30, 's');
  for (int row = 14; row <= 16; ++row) expected.Colour(row, 32, 2, 'r');
  ExpectScreenWhenWaiting(h, expected);
}

TEST(ScreensTest, TheNoticeIsGoneUnderThePartMenuAndAfterARestart) {
  ProgramHarness under_part_menu;
  FailEveryPatch(under_part_menu);
  under_part_menu.Choose(1);
  ExpectedScreen expected = MainScreen();
  AddPartMenu(expected, kSopwithParts);
  ExpectScreenWhenWaiting(under_part_menu, expected);

  ProgramHarness restarted;
  FailEveryPatch(restarted);
  restarted.keyboard.Type(keys::kF1);
  ExpectScreenWhenWaiting(restarted, MainScreen());
}

}  // namespace
