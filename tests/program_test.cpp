// The program's passes driven by scripted keys: what each choice writes and
// runs, F1 and F10 wherever they come, and the failures that end the program.
#include "app/program.hpp"
#include "base_support.hpp"

#include <gtest/gtest.h>

#include <dirent.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/failed_job.hpp"
#include "patch/patch_request.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"
#include "program_harness.hpp"
#include "screen_test_support.hpp"

namespace {

using namespace testing_support;

const std::string kInstall = "Copy tintbay.ovl d.exe >nul";

// The script is four lines, each closed by CR LF, the last one too: address, colour code, "w" and
// "q". For "e01a8" and "04" that makes 7 + 4 + 3 + 3 = 17 bytes.
std::string Script(const std::string& address, const std::string& colour) {
  return address + "\r\n" + colour + "\r\nw\r\nq\r\n";
}

// Glyphs of row `row` of what was last shown, from column 1 to `last`, blanks
// trimmed on the right.
std::string ShownRow(const ProgramHarness& h, int row, int last = 80) {
  // `last` counts screen columns, not bytes, since the frame characters take several bytes each in
  // UTF-8. The last character of what Glyphs returns is dropped whatever it is, as the end of the
  // row, before blanks are trimmed.
  std::string line = Glyphs(h.display.cells, {row, 1, row, last});
  line.pop_back();
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The quit sequence has run to its end when the farewell stands alone in row 1 and the cursor
// waits below it. Tests use this to tell a quit from the other ends of the program, which leave
// the first row blank.
bool ShowsFarewellOnly(const ProgramHarness& h) {
  if (ShownRow(h, 1) != "Thanx for using Tintbay by Ostrowvelde") return false;
  for (int row = 2; row <= 25; ++row) {
    if (!ShownRow(h, row).empty()) return false;
  }
  return h.display.cursor_row == 2 && h.display.cursor_column == 1 && h.display.cells[1] == 0x0F;
}

// Aircraft, part, file, address: every row of the catalogue as the menus offer it.
struct PartCase {
  // The aircraft and the part are menu positions counted from 1, as ProgramHarness::Choose takes
  // them.
  int aircraft;
  int part;
  const char* file;
  // The address in the script is 0x100 above the byte's offset in the file: "e01a8" changes the
  // byte at 0xA8, which is the one the job tests below look at.
  const char* address;
};
// Some aircraft share a file and even a byte: 5/4 and 6/1 both write e01ac in sim2.air. A row is
// therefore known by its menu positions, not by its file and address.
const PartCase kParts[] = {
    {1, 1, "sim4.air", "e01a8"},     {1, 2, "sim4.air", "e01aa"},     {2, 1, "sim3.air", "e01a6"},
    {2, 2, "sim3.air", "e01a8"},     {3, 1, "sim1.air", "e01ae"},     {3, 2, "sim1.air", "e01b0"},
    {4, 1, "sim1.air", "e01b4"},     {4, 2, "sim1.air", "e01b2"},     {5, 1, "sim2.air", "e01a6"},
    {5, 2, "sim2.air", "e01a8"},     {5, 3, "sim2.air", "e01aa"},     {5, 4, "sim2.air", "e01ac"},
    {5, 5, "sim2.air", "e01ae"},     {6, 1, "sim2.air", "e01ac"},     {6, 2, "sim2.air", "e01ae"},
    {6, 3, "sim2.air", "e01b0"},     {6, 4, "sim2.air", "e01b2"},     {6, 5, "sim2.air", "e01b4"},
    {7, 1, "dc9simu0.air", "e01a6"}, {7, 2, "dc9simu0.air", "e01a8"}, {7, 3, "dc9simu0.air", "e01aa"},
    {7, 4, "dc9simu0.air", "e01ae"}, {7, 5, "dc9simu0.air", "e01b0"}, {7, 6, "dc9simu0.air", "e01b4"},
    {8, 1, "dc9simul.air", "e01a6"}, {8, 2, "dc9simul.air", "e01a8"}, {8, 3, "dc9simul.air", "e01aa"},
    {8, 4, "dc9simul.air", "e01ae"}, {8, 5, "dc9simul.air", "e01b0"}, {8, 6, "dc9simul.air", "e01b4"},
};

TEST(ProgramTest, EveryPartWritesItsAddressAndRunsThePatcherOnItsFile) {
  // Each row gets a program of its own, with its keys queued before the run: for 5/3, four Downs
  // and Enter, two Downs and Enter, then Enter for the colour. The closing F10 ends the run, so
  // the lists hold exactly one write and two command lines, the copy first.
  for (const PartCase& c : kParts) {
    SCOPED_TRACE(std::to_string(c.aircraft) + "/" + std::to_string(c.part));
    ProgramHarness h;
    h.Choose(c.aircraft);
    h.Choose(c.part);
    h.Choose(1);  // Black
    h.keyboard.Type(keys::kF10);
    EXPECT_EQ(app::RunProgram(h.machine), 0);
    EXPECT_EQ(h.files.writes, std::vector<std::string>{"ff"});
    EXPECT_EQ(h.interpreter.command_lines,
              (std::vector<std::string>{kInstall, std::string("d.exe ") + c.file + "<ff >nul"}));
  }
}

TEST(ProgramTest, EveryColourWritesItsCode) {
  // Code 01 has no menu item, so from the second item on the code is the item's number in
  // hexadecimal: item 10 writes 0a and item 16 writes 10. Only item 1 differs, with 00.
  const char* codes[] = {"00", "02", "03", "04", "05", "06", "07", "08",
                         "09", "0a", "0b", "0c", "0d", "0e", "0f", "10"};
  for (int colour = 1; colour <= 16; ++colour) {
    SCOPED_TRACE(colour);
    ProgramHarness h;
    h.Choose(5);
    h.Choose(2);
    h.Choose(colour);
    h.files.files["ff"] = "an older, much longer script that must not survive at all\r\n";
    std::string script_when_run;
    // The script is captured while a command runs, because the quit sequence deletes "ff" before
    // RunProgram returns. The start-up copy comes through here too and captures the older text;
    // the patcher's run then overwrites it with the text under test.
    h.interpreter.on_run = [&](std::string_view) {
      script_when_run = h.files.files["ff"];
      return platform::CommandOutcome{};
    };
    h.keyboard.Type(keys::kF10);
    EXPECT_EQ(app::RunProgram(h.machine), 0);
    EXPECT_EQ(script_when_run, Script("e01a8", codes[colour - 1]));
  }
}

TEST(ProgramTest, SopwithTopCowlingInWhiteIsSeventeenExactBytes) {
  ProgramHarness h;
  h.Choose(1);
  h.Choose(1);
  h.Choose(4);  // White
  std::string script;
  h.interpreter.on_run = [&](std::string_view) {
    script = h.files.files["ff"];
    return platform::CommandOutcome{};
  };
  h.keyboard.Type(keys::kF10);
  app::RunProgram(h.machine);
  // Spelled out byte by byte rather than through Script, so that a mistake in that helper cannot
  // hide one in the program.
  const unsigned char expected[] = {0x65, 0x30, 0x31, 0x61, 0x38, 0x0D, 0x0A, 0x30, 0x34,
                                    0x0D, 0x0A, 0x77, 0x0D, 0x0A, 0x71, 0x0D, 0x0A};
  EXPECT_EQ(script, std::string(std::begin(expected), std::end(expected)));
  EXPECT_EQ(h.interpreter.command_lines.back(), "d.exe sim4.air<ff >nul");
}

TEST(ProgramTest, TheStartUpCopyTakesTheDirectorysPatcherElseTheInstalledOne) {
  struct Case {
    const char* name;
    // Null when the directory holds no patcher; otherwise the name is put into the fake file
    // system with exactly this case.
    const char* shipped_here;  // the patcher's name in the directory, if it holds one
    std::string installed;
    std::string copy;
  };
  const Case cases[] = {
      {"the directory's own wins", "tintbay.ovl", "/usr/libexec/tintbay/tintbay.ovl", kInstall},
      {"whatever the case of its name", "TINTBAY.OVL", "/usr/libexec/tintbay/tintbay.ovl", kInstall},
      {"none here: the installed one", nullptr, "/usr/libexec/tintbay/tintbay.ovl",
       "Copy \"/usr/libexec/tintbay/tintbay.ovl\" d.exe >nul"},
      {"blanks stay inside the quotes", nullptr, "/opt/my tools/libexec/tintbay/tintbay.ovl",
       "Copy \"/opt/my tools/libexec/tintbay/tintbay.ovl\" d.exe >nul"},
      {"neither: the copy fails as before", nullptr, "", kInstall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    if (c.shipped_here != nullptr) h.files.files[c.shipped_here] = "patcher";
    h.machine.installed_patcher = c.installed;
    // F10 in the first menu ends the run before any job, which leaves the start-up copy as the
    // only command line to compare.
    h.keyboard.Type(keys::kF10);
    EXPECT_EQ(app::RunProgram(h.machine), 0);
    EXPECT_EQ(h.interpreter.command_lines, std::vector<std::string>{c.copy});
  }
  // 18 characters of the line are the copy's own: an installed path of up to 106
  // characters fits the interpreter's limit.
  platform::fake::FakeFileSystem empty;
  // With no patcher in the empty file system the installed path is used, and 18 + 106 = 124
  // characters come out; one more would go past the limit.
  EXPECT_EQ(patch::InstallCommand(empty, std::string(106, 'a')).size(), platform::kMaxCommandLineLength);
}

// A double quote in the installed patcher's path would end the quoted word there
// and have the rest read as more of the command line ("evil\">\"x": "evil" copied
// and run as d.exe). Such a path is refused before anything runs or is drawn.
TEST(ProgramTest, AnInstalledPathThatCannotBeQuotedIsRefusedBeforeAnythingRuns) {
  // Two paths hold a pair of quotes and one holds a single quote, so the refusal cannot rest on
  // the quotes being unbalanced.
  for (const char* path : {"/s/evil\">\"x/libexec/tintbay/tintbay.ovl", "/s/q\"uo\"te/tintbay.ovl",
                           "/s/odd\"quote/tintbay.ovl"}) {
    SCOPED_TRACE(path);
    ProgramHarness h;
    h.machine.installed_patcher = path;
    // Were the path accepted, this key would end the program normally and the test would reach
    // ADD_FAILURE instead of stopping for want of keys.
    h.keyboard.Type(keys::kF10);
    try {
      app::RunProgram(h.machine);
      ADD_FAILURE() << "the program went on";
    } catch (const platform::PlatformFailure& error) {
      EXPECT_EQ(error.failure(), platform::Failure::IllegalFunctionCall);
      EXPECT_EQ(error.subject(), path);
    }
    EXPECT_TRUE(h.interpreter.command_lines.empty()) << "nothing ran";
    EXPECT_EQ(ShownRow(h, 25), "") << "no menu drawn";
  }
}

// Nothing is drawn before the copy, so nothing is shown: the terminal keeps what
// it showed until the main screen comes.
TEST(ProgramTest, TheStartUpCopyShowsNothing) {
  ProgramHarness h;
  // Starts at -1 so that a copy that never ran is told apart from one that ran with nothing shown,
  // which gives 0.
  int shown_during_copy = -1;
  h.interpreter.on_run = [&](std::string_view) {
    shown_during_copy = h.display.shows;
    return platform::CommandOutcome{};
  };
  h.keyboard.Type(keys::kF10);
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  EXPECT_EQ(shown_during_copy, 0);
  EXPECT_TRUE(ShowsFarewellOnly(h));
}

TEST(ProgramTest, F10InAnyMenuQuitsAndDeletesTheTemporaryFiles) {
  // With 0, 1 or 2 menus passed, F10 comes in the aircraft, the part or the colour menu. The Down
  // before it moves the bar, which must make no difference to quitting.
  for (int menus_passed = 0; menus_passed <= 2; ++menus_passed) {
    SCOPED_TRACE(menus_passed);
    ProgramHarness h;
    h.files.files["d.exe"] = "patcher";
    h.files.files["ff"] = "last script";
    // An aircraft file stands beside the temporary ones to show that the deletion goes by name and
    // does not empty the directory.
    h.files.files["sim4.air"] = "aircraft";
    for (int i = 0; i < menus_passed; ++i) h.Choose(1);
    h.keyboard.Type(keys::kDown);
    h.keyboard.Type(keys::kF10);
    EXPECT_EQ(app::RunProgram(h.machine), 0);
    EXPECT_TRUE(ShowsFarewellOnly(h));
    EXPECT_EQ(h.files.removals, (std::vector<std::string>{"d.exe", "ff"}));
    EXPECT_EQ(h.files.files.count("sim4.air"), 1u);
    EXPECT_EQ(h.files.files.size(), 1u);
    EXPECT_TRUE(h.files.writes.empty());
    EXPECT_EQ(h.interpreter.command_lines, std::vector<std::string>{kInstall});
  }
}

TEST(ProgramTest, F1InAnyMenuStartsOverWithoutWritingAnything) {
  for (int menus_passed = 0; menus_passed <= 2; ++menus_passed) {
    SCOPED_TRACE(menus_passed);
    ProgramHarness h;
    h.files.files["ff"] = "previous script";
    for (int i = 0; i < menus_passed; ++i) h.Choose(2);
    h.keyboard.Type(keys::kDown);
    h.keyboard.Type(keys::kF1);
    // Two Downs and Enter reach item 3 only from item 1. Had the aircraft menu kept the bar on
    // item 2, where the Down before F1 left it when no menu was passed, they would reach item 4.
    h.Choose(3);  // read by the aircraft menu of the new pass: bar on "Sopwith" again
    std::string script_while_waiting;
    // "ff" is read at the moment the menu waits, while the program is still running, so nothing
    // done on its way out can affect what is compared.
    h.keyboard.on_wait = [&] { script_while_waiting = h.files.files["ff"]; };
    // With its keys used up, the fake keyboard throws when a menu waits for another. Tests use
    // this to stop the program inside a menu and then look at the screen it was waiting on.
    EXPECT_THROW(app::RunProgram(h.machine), platform::fake::KeysExhausted);
    EXPECT_EQ(script_while_waiting, "previous script");
    EXPECT_TRUE(h.files.writes.empty());
    EXPECT_EQ(h.interpreter.command_lines, std::vector<std::string>{kInstall});
    EXPECT_EQ(ShownRow(h, 13, 31), "▒╔═Select the part of plane:══╗") << "aircraft 3 chosen";
    EXPECT_EQ(ShownRow(h, 14, 30), "▒║ Wings/Wing Struts");
  }
}

TEST(ProgramTest, ModifiedF1AndF10ActLikeThePlainKeys) {
  for (platform::Key key : {keys::kShiftF1, keys::kCtrlF1, keys::kAltF1}) {
    ProgramHarness h;
    h.Choose(1);
    h.keyboard.Type(key);
    // This Enter tells whether the modified key was taken as F1: after a restart it chooses
    // aircraft 1 again, while an ignored key would have it choose part 1 and go on to the colours.
    h.keyboard.Type(keys::kEnter);  // aircraft 1 again, then the part menu waits
    EXPECT_THROW(app::RunProgram(h.machine), platform::fake::KeysExhausted);
    EXPECT_EQ(ShownRow(h, 14, 30), "▒║ Top 1/2 engine cowling");
  }
  for (platform::Key key : {keys::kShiftF10, keys::kCtrlF10, keys::kAltF10}) {
    ProgramHarness h;
    h.keyboard.Type(key);
    EXPECT_EQ(app::RunProgram(h.machine), 0);
    EXPECT_TRUE(ShowsFarewellOnly(h));
  }
}

TEST(ProgramTest, KeysTypedAheadAreReadInOrder) {
  ProgramHarness h;
  // Everything typed before the first screen is drawn: aircraft 3, part 2
  // (Up wraps), colour 4, then quit.
  for (platform::Key key : {keys::kDown, keys::kDown, keys::kEnter, keys::kUp, keys::kEnter, keys::kDown,
                            keys::kDown, keys::kDown, keys::kEnter, keys::kF10}) {
    h.keyboard.Type(key);
  }
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  EXPECT_EQ(h.interpreter.command_lines.back(), "d.exe sim1.air<ff >nul");
  EXPECT_EQ(h.files.writes.size(), 1u);
  EXPECT_EQ(h.keyboard.waits, 0) << "no menu had to wait for a key";
}

TEST(ProgramTest, APressInTheMiddleOfDrawingActsAtTheNextCheckPoint) {
  // F1 at several check points while the main screen is drawn: the drawing starts
  // over and the screen the menu waits on is complete.
  for (int at : {1, 2, 10, 40, 60, 80}) {
    SCOPED_TRACE(at);
    ProgramHarness h;
    // The press is tied to a check point by number, not to the keyboard, so it falls within the
    // drawing. With no keys typed, the redrawn menu runs out of keys and leaves its finished
    // screen to be examined.
    h.check_point.PressAt(at, platform::HotKey::F1);
    EXPECT_THROW(app::RunProgram(h.machine), platform::fake::KeysExhausted);
    EXPECT_EQ(ShownRow(h, 3, 25), "▒║   Sopwith            ║");
    // In the screen memory the byte after a character is its attribute, so this reads the
    // colouring of the first item: the bar is back on it after the restart.
    EXPECT_EQ(h.display.cells[platform::CellOffset(3, 3) + 1], 0x0A);
    EXPECT_EQ(ShownRow(h, 25),
              "              By Quillfen from Ostrowvelde            │ F1=Startover │ F10=QUIT");
  }
  ProgramHarness quitting;
  // No key is typed here either, so only the press at the check point can end the program; a menu
  // that got to wait would throw instead of returning 0.
  quitting.check_point.PressAt(30, platform::HotKey::F10);
  EXPECT_EQ(app::RunProgram(quitting.machine), 0);
  EXPECT_TRUE(ShowsFarewellOnly(quitting));
}

TEST(ProgramTest, BothKeysPendingEndsInQuitting) {
  ProgramHarness h;
  // Both presses fall on the same check point. F1 alone would start over and then run out of keys,
  // as in the test above, so a return of 0 shows that F10 is not lost to the restart.
  h.check_point.PressAt(20, platform::HotKey::F1);
  h.check_point.PressAt(20, platform::HotKey::F10);
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  EXPECT_TRUE(ShowsFarewellOnly(h));
}

TEST(ProgramTest, F1DuringTheQuitSequenceChangesNothing) {
  // The probe counts the check points of a whole run that F10 ends. The runs below repeat it with
  // F1 pressed at one of the last four: for a count of 50, at 47, 48, 49 and 50.
  ProgramHarness probe;
  probe.keyboard.Type(keys::kF10);
  app::RunProgram(probe.machine);
  const long before_quit = probe.check_point.count;

  for (long at = before_quit - 3; at <= before_quit; ++at) {
    ProgramHarness h;
    h.files.files["d.exe"] = "patcher";
    h.keyboard.Type(keys::kF10);
    h.check_point.PressAt(at, platform::HotKey::F1);
    EXPECT_EQ(app::RunProgram(h.machine), 0);
    EXPECT_TRUE(ShowsFarewellOnly(h));
    // Checked besides the farewell because a restart in the middle of quitting could skip the
    // deletion and leave "d.exe" behind.
    EXPECT_TRUE(h.files.files.empty());
  }
}

TEST(ProgramTest, F10WhileThePatcherRunsIsAnOrdinaryKeyAndASecondOneQuits) {
  ProgramHarness h;
  h.Choose(1);
  h.Choose(1);
  h.Choose(1);
  h.interpreter.on_run = [&](std::string_view line) {
    // The start-up copy goes through the same handler, so the line is tested first; otherwise the
    // key would arrive before the first menu.
    if (line.starts_with("d.exe")) h.keyboard.TypeNow(keys::kF10);
    return platform::CommandOutcome{};
  };
  h.keyboard.Type(keys::kF10);
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  EXPECT_TRUE(ShowsFarewellOnly(h));
  // The menus passed with their keys already waiting add no show of their own, so a third one here
  // would mean a screen drawn for nobody to answer.
  EXPECT_EQ(h.display.shows, 2) << "before the patcher run, and at the end";
}

TEST(ProgramTest, F10WhileTheScriptIsWrittenQuitsAfterTheJob) {
  ProgramHarness h;
  // The last aircraft, the last part and the last colour are chosen, so this job also reaches the
  // ends of the three menus.
  h.Choose(8);
  h.Choose(6);
  h.Choose(16);
  // The key is intercepted from inside the write of "ff", between the choice and the patcher's
  // run. The command line checked below shows that the job is not cut off there, and no typed key
  // is left that could quit in its place.
  h.files.on_write = [&](std::string_view) { h.machine.keys.Intercept(platform::HotKey::F10); };
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  EXPECT_EQ(h.interpreter.command_lines.back(), "d.exe dc9simul.air<ff >nul");
  EXPECT_TRUE(ShowsFarewellOnly(h));
}

TEST(ProgramTest, ASecondJobStartsEveryMenuOnItsFirstItem) {
  ProgramHarness h;
  h.Choose(3);
  h.Choose(2);
  h.Choose(9);
  // Choose(1) types Enter alone, so each menu of the second job takes whatever its bar stands on.
  // A bar left at 3, 2 or 9 from the first job would give another script than e01a8 with 00.
  h.Choose(1);
  h.Choose(1);
  h.Choose(1);
  std::vector<std::string> scripts;
  h.interpreter.on_run = [&](std::string_view line) {
    if (line.starts_with("d.exe")) scripts.push_back(h.files.files["ff"]);
    return platform::CommandOutcome{};
  };
  h.keyboard.Type(keys::kF10);
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  EXPECT_EQ(scripts, (std::vector<std::string>{Script("e01b0", "09"), Script("e01a8", "00")}));
}

TEST(ProgramTest, AHundredThousandRestartsLeaveTheProgramWorking) {
  ProgramHarness h;
  // A start-over that ran the next pass from within the last one would use more stack with each
  // F1; this many restarts would show it.
  for (int i = 0; i < 100000; ++i) {
    h.keyboard.Type(keys::kDown);
    h.keyboard.Type(keys::kF1);
  }
  h.Choose(5);
  h.Choose(3);
  h.Choose(13);
  h.keyboard.Type(keys::kF10);
  EXPECT_EQ(app::RunProgram(h.machine), 0);
  // Two command lines after so many restarts: the start-up copy belongs to the program and not to
  // a pass, so F1 does not repeat it.
  EXPECT_EQ(h.interpreter.command_lines.size(), 2u);
  EXPECT_EQ(h.interpreter.command_lines.back(), "d.exe sim2.air<ff >nul");
}

// The notice's line that shows `text`, as the box shows it between its frame.
std::string NoticeRow(std::string_view text) {
  // The frame's three columns, 27 of text and the closing bar make the 31 columns that the tests
  // read. A text longer than the width would make the count of blanks wrap round, so callers must
  // keep within it.
  return "▒║ " + std::string(text) + std::string(patch::kNoticeTextWidth - text.size(), ' ') + "║";
}

// A script that cannot be written is a failure of the platform: the program ends
// with the error report in its fixed words and the system's reason, before the
// patcher runs, "d.exe" deleted. A file in the way of "ff" is the user's: no end
// of the program deletes it.
TEST(ProgramTest, AScriptThatCannotBeWrittenEndsTheProgramWithItsReport) {
  using platform::Failure;
  using platform::WriteError;
  struct Case {
    platform::WriteRefusal refusal;
    const char* report;
    // True for the three refusals that mean something stands in the way of "ff". After the others
    // "ff" counts as the program's own temporary file and is deleted together with "d.exe".
    bool stays;
  };
  // A read-only file and a read-only folder give the same report word for word; only the error in
  // the refusal decides whether "ff" stays.
  const Case cases[] = {
      {{WriteError::ReadOnlyFile, Failure::PathFileAccess, "Permission denied"},
       "Path/File access error (ff: Permission denied)",
       true},
      {{WriteError::NotAFile, Failure::PathFileAccess, "Is a directory"},
       "Path/File access error (ff: Is a directory)",
       true},
      {{WriteError::InUse, Failure::PermissionDenied, "locked by another program"},
       "Permission denied (ff: locked by another program)",
       true},
      {{WriteError::ReadOnlyFolder, Failure::PathFileAccess, "Permission denied"},
       "Path/File access error (ff: Permission denied)",
       false},
      {{WriteError::DiskFull, Failure::DiskFull, "No space left on device"},
       "Disk full (ff: No space left on device)",
       false},
      {{WriteError::TooManyFiles, Failure::TooManyFiles, "Too many open files"},
       "Too many files (ff: Too many open files)",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ProgramHarness h;
    h.files.files["d.exe"] = "patcher";
    h.files.files["ff"] = "the user's";
    h.files.write_failures["ff"] = c.refusal;
    h.Choose(1);
    h.Choose(1);
    h.Choose(1);
    try {
      app::RunProgram(h.machine);
      ADD_FAILURE() << "the program went on";
    } catch (const platform::PlatformFailure& failure) {
      EXPECT_EQ(failure.failure(), c.refusal.failure);
      // The report is the failure's fixed words, then the file and the system's reason in
      // brackets. The words follow the refusal's failure and not its error.
      EXPECT_STREQ(failure.what(), c.report);
    }
    EXPECT_EQ(ShownRow(h, 3), "") << "the screen is left cleared";
    EXPECT_EQ(h.interpreter.command_lines, std::vector<std::string>{kInstall}) << "no patcher run";
    EXPECT_TRUE(h.aircraft.writes.empty());
    EXPECT_FALSE(h.files.files.contains("d.exe"));
    EXPECT_EQ(h.files.files.contains("ff"), c.stays);
    if (c.stays) {
      EXPECT_EQ(h.files.files.at("ff"), "the user's");
    }
  }
}

// The patcher's word alone is not taken for the job's outcome: under wine a
// patcher that was killed ends with status 0 too, and one killed after its write
// ends badly with the change made. The byte itself tells.
TEST(ProgramTest, AJobSucceedsOnlyWhenTheByteHoldsItsNewValue) {
  struct Case {
    const char* what;
    // Plays the patcher's run only; the test itself answers the start-up copy with success.
    std::function<platform::CommandOutcome(ProgramHarness&, std::string_view)> patcher;
    const char* words;  // the notice's reason; none for a job that succeeded
  };
  const Case cases[] = {
      {"the patcher changed it",
       [](ProgramHarness& h, std::string_view line) { return PlayThePatcher(line, h.files, h.aircraft); },
       nullptr},
      {"it held the colour already",
       [](ProgramHarness& h, std::string_view line) {
         std::string bytes = h.aircraft.Text("SIM4.AIR");
         // The harness fills 0xA8 with 08, so 02 has to be put there first for the patcher to find
         // the chosen colour already in place.
         bytes[0xA8] = '\x02';
         h.aircraft.Put("SIM4.AIR", bytes);
         return PlayThePatcher(line, h.files, h.aircraft);
       },
       nullptr},
      {"status 0, nothing written",
       [](ProgramHarness&, std::string_view) { return platform::CommandOutcome{}; },
       "the byte was not written"},
      {"status 0, the file gone since",
       [](ProgramHarness& h, std::string_view) {
         // With the file gone the byte cannot be read back, so even status 0 counts as a failure,
         // and the reason comes from that reading.
         h.aircraft.files.erase("SIM4.AIR");
         return platform::CommandOutcome{};
       },
       "file not found"},
      {"the patcher's own reason wins",
       [](ProgramHarness&, std::string_view) {
         return platform::CommandOutcome{false, "", 9};
       },
       "disk full"},
      {"killed after its write",
       [](ProgramHarness& h, std::string_view line) {
         // The change is really made before the run is reported as stopped by signal 15. The byte
         // then holds 02, and the job counts as done in spite of the report.
         PlayThePatcher(line, h.files, h.aircraft);
         return platform::ProgramStopped("d.exe", 15, platform::ErrorTail());
       },
       nullptr},
      {"a status of three digits, whole",
       [](ProgramHarness&, std::string_view) {
         return platform::ProgramEnded("d.exe", 127, platform::ErrorTail());
       },
       "d.exe ended: status 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHarness h;
    h.interpreter.on_run = [&](std::string_view line) {
      // The copy is told by its whole line, so anything else the program runs goes to the case's
      // patcher.
      return line == kInstall ? platform::CommandOutcome{} : c.patcher(h, line);
    };
    h.Choose(1);
    h.Choose(1);
    h.Choose(2);  // Shade Of Gray 1, 02
    EXPECT_THROW(app::RunProgram(h.machine), platform::fake::KeysExhausted);
    if (c.words == nullptr) {
      // A notice with a one-line reason has "sim4.air not changed:" in row 14 and the reason in
      // row 15, so the absence of these words from row 14 means that no notice was drawn.
      EXPECT_EQ(ShownRow(h, 14, 31).find("not changed"), std::string::npos) << "no notice";
      EXPECT_EQ(h.aircraft.Text("SIM4.AIR")[0xA8], '\x02');
    } else {
      EXPECT_EQ(ShownRow(h, 15, 31), NoticeRow(c.words));
    }
  }
}

// A signal or a closed window while the patcher or the start-up copy runs: the
// wait ends with a request to end, and the program cleans up as the quit sequence
// does, also after a copy that made "d.exe" before the request was seen.
TEST(ProgramTest, ARequestToEndClearsTheScreenDeletesTheFilesAndGivesItsStatus) {
  // The request comes once during the patcher's run, after a copy that succeeded, and once during
  // the copy itself, before any menu has read a key.
  for (const std::string ended : {"d.exe", "Copy"}) {
    SCOPED_TRACE(ended);
    ProgramHarness h;
    h.interpreter.on_run = [&](std::string_view line) {
      // Set before the throw, so that an interrupted copy has already left its file and the
      // clean-up must find it.
      h.files.files["d.exe"] = "patcher";
      if (line.starts_with(ended)) throw platform::TerminationRequest{15};
      return platform::CommandOutcome{};
    };
    h.Choose(1);
    h.Choose(1);
    h.Choose(1);
    // The status follows the shell's convention for a program ended by a signal, 128 plus its
    // number: 143 for 15.
    EXPECT_EQ(app::RunProgram(h.machine), 128 + 15);
    EXPECT_TRUE(h.files.files.empty()) << "d.exe and ff deleted";
    // Unlike a quit with F10, this end shows no farewell, so row 1 must be blank as well.
    for (int row : {1, 3, 25}) EXPECT_EQ(ShownRow(h, row), "") << "the screen is left cleared, row " << row;
  }
}

TEST(ProgramTest, AnyOtherFailureEndsThroughTheFailureWords) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    platform::Failure failure;
    std::string words;
  };
  const Case cases[] = {
      {"no memory", [] { throw std::bad_alloc(); }, platform::Failure::OutOfMemory, "Out of memory"},
      {"a stray exception", [] { throw std::runtime_error("odd"); }, platform::Failure::IllegalFunctionCall,
       "Illegal function call (odd)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    h.files.files["d.exe"] = "patcher";
    h.interpreter.on_run = [&](std::string_view line) {
      // Failing only at the patcher's run puts the failure after "ff" has been written, so the
      // clean-up has both files to delete.
      if (line.starts_with("d.exe")) c.fail();
      return platform::CommandOutcome{};
    };
    h.Choose(1);
    h.Choose(1);
    h.Choose(1);
    try {
      app::RunProgram(h.machine);
      ADD_FAILURE() << "the program went on";
    } catch (const platform::PlatformFailure& error) {
      EXPECT_EQ(error.failure(), c.failure);
      EXPECT_EQ(error.what(), c.words);
    }
    EXPECT_TRUE(h.files.files.empty()) << "d.exe and ff deleted";
    EXPECT_EQ(ShownRow(h, 3), "") << "the screen is left cleared";
  }
}

// With no patcher here nor where the installed one lies, the notice names both
// places, in the two lines of the box that a reason so long takes.
TEST(ProgramTest, AJobAfterAFailedStartUpCopyGivesTheReasonOfTheCopy) {
  struct Case {
    std::string_view installed_place;
    const char* first_line;
    const char* second_line;
  };
  // Without an installed place the reason is 26 characters long and fits below the file's line.
  // With "or beside tintbay.exe" added it is 48, more than the 27 of one line, so it takes both
  // and the file's line gives way.
  for (const Case& c :
       {Case{"", "sim4.air not changed:", "tintbay.ovl not found here"},
        Case{"beside tintbay.exe", "tintbay.ovl not found here", "or beside tintbay.exe"},
        Case{"installed with tintbay", "tintbay.ovl not found here", "or installed with tintbay"}}) {
    SCOPED_TRACE(c.second_line);
    ProgramHarness h;
    h.machine.installed_place = c.installed_place;
    h.interpreter.on_run = [](std::string_view line) {
      // The patcher's run fails with a reason of its own, "d.exe not found", which only follows
      // from the failed copy. The notice must show the earlier reason.
      return platform::NotRun(line == kInstall ? "tintbay.ovl not found here" : "d.exe not found");
    };
    h.Choose(1);
    h.Choose(1);
    h.Choose(1);
    EXPECT_THROW(app::RunProgram(h.machine), platform::fake::KeysExhausted);
    EXPECT_EQ(ShownRow(h, 14, 31), NoticeRow(c.first_line));
    EXPECT_EQ(ShownRow(h, 15, 31), NoticeRow(c.second_line));
  }
}

// The notice reads the patcher's reason from its exit status, never from its
// error line; whatever else went wrong is said in the interpreter's words.
TEST(FailedJobTest, TheNoticeTakesThePatchersWordsForItsExitStatus) {
  struct Case {
    platform::CommandOutcome outcome;
    const char* words;
  };
  // A status that the patcher gives a meaning decides the words: 9 is "disk full" even beside a
  // reason that says otherwise. For status 1, or none, the interpreter's reason is used, and an
  // empty one falls back to "the patcher failed".
  const Case cases[] = {
      {{false, "d.exe: sim2.air: line 3: something else", 9}, "disk full"},
      {{false, "", 19}, "address outside the file"},
      {{false, "d.exe ended: status 1", 1}, "d.exe ended: status 1"},
      {{false, "d.exe not found", std::nullopt}, "d.exe not found"},
      {{false, "d.exe: stopped by signal 9, a long way from here", std::nullopt},
       "d.exe: stopped by signal 9, a long way from here"},
      {{false, "", std::nullopt}, "the patcher failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(patch::NoticeWordsOfRun(c.outcome), c.words);
  }
}

// A reason too long for the line below the file's takes both lines, broken after
// a word where one ends in time, and what does not fit is cut.
TEST(FailedJobTest, AReasonTooLongForOneLineTakesBoth) {
  struct Case {
    std::string reason;
    const char* first_line;
    const char* second_line;
  };
  // A line takes 27 characters. "d.exe: stopped by signal 9," fills it exactly and breaks at the
  // blank after it; thirty z's have no blank to break at and are split after 27; the last reason
  // breaks after 25, since "the" would no longer fit, and its second line is cut at 27.
  const Case cases[] = {
      {"the byte was not written", "dc9simul.air not changed:", "the byte was not written"},
      {std::string(27, 'x'), "dc9simul.air not changed:", "xxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {std::string(27, 'x') + " y", "xxxxxxxxxxxxxxxxxxxxxxxxxxx", "y"},
      {"d.exe: stopped by signal 9, a long way from here", "d.exe: stopped by signal 9,",
       "a long way from here"},
      {std::string(30, 'z') + " tail", "zzzzzzzzzzzzzzzzzzzzzzzzzzz", "zzz tail"},
      {"The process cannot access the file because it is being used by another process",
       "The process cannot access", "the file because it is bein"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    screen::ScreenBuffer screen;
    patch::DrawFailedJobNotice(screen, {"dc9simul.air", c.reason});
    auto padded = [](std::string line) {
      return line + std::string(patch::kNoticeTextWidth - line.size(), ' ');
    };
    // Columns 4 to 30 are the 27 columns of text inside the frame. Comparing them padded also
    // shows that no remains of another text are left after a short line.
    EXPECT_EQ(Glyphs(screen.memory(), {14, 4, 15, 30}), Lines({padded(c.first_line), padded(c.second_line)}));
  }
}

TEST(ProgramTest, InterpreterFailuresEndTheProgramBeforeAnythingIsDrawn) {
  ProgramHarness h;
  // The return type is written out because a body that only throws would be deduced as void, which
  // does not match what the handler must return.
  h.interpreter.on_run = [](std::string_view line) -> platform::CommandOutcome {
    throw platform::PlatformFailure(platform::Failure::OutOfMemory, std::string(line));
  };
  EXPECT_THROW(app::RunProgram(h.machine), platform::PlatformFailure);
  EXPECT_EQ(ShownRow(h, 2), "");
}

TEST(ProgramTest, DeletionsAtQuit) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    std::vector<std::string> refused;
    bool fails;
    std::vector<std::string> left;
  };
  // "d.exe" is deleted before "ff", and the first refusal ends the deletions: with "d.exe" refused
  // both stay, with "ff" refused only "ff" does. A file that is not there is no failure.
  const Case cases[] = {
      {"both present", {"d.exe", "ff"}, {}, false, {}},
      {"no ff before the first job", {"d.exe"}, {}, false, {}},
      {"no d.exe after a failed copy", {"ff"}, {}, false, {}},
      {"d.exe refused: ff stays", {"d.exe", "ff"}, {"d.exe"}, true, {"d.exe", "ff"}},
      {"ff refused", {"d.exe", "ff"}, {"ff"}, true, {"ff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    for (const std::string& name : c.present) h.files.files.emplace(name, "x");
    h.files.refused_removals = c.refused;
    h.keyboard.Type(keys::kF10);
    if (c.fails) {
      try {
        app::RunProgram(h.machine);
        ADD_FAILURE() << "the refusal went unreported";
      } catch (const platform::PlatformFailure& error) {
        EXPECT_EQ(error.failure(), platform::Failure::PathFileAccess);
        EXPECT_EQ(error.subject(), c.refused.front());
      }
    } else {
      EXPECT_EQ(app::RunProgram(h.machine), 0);
    }
    // Holds for the refused cases too: the farewell is on the screen even when the program ends
    // with the failure.
    EXPECT_TRUE(ShowsFarewellOnly(h));
    std::vector<std::string> left;
    for (const auto& [name, content] : h.files.files) left.push_back(name);
    EXPECT_EQ(left, c.left);
  }
}

TEST(FunctionKeysTest, ASuspendedKeyIsHeldUntilItIsArmedAgain) {
  app::FunctionKeys keys;
  EXPECT_FALSE(keys.Intercept(platform::HotKey::F1)) << "not armed yet";
  // The press made before arming was turned down and must leave nothing pending; a signal thrown
  // here would end the test.
  keys.Reached();
  keys.Arm(platform::HotKey::F1);
  EXPECT_TRUE(keys.Intercept(platform::HotKey::F1));
  EXPECT_TRUE(keys.Intercept(platform::HotKey::F1)) << "several presses count as one";
  EXPECT_THROW(keys.Reached(), app::StartOverSignal);
  // Acting on a key uses up its press and suspends it, so two presses before the check point give
  // one start-over, not two.
  EXPECT_NO_THROW(keys.Reached());
  EXPECT_TRUE(keys.Intercept(platform::HotKey::F1)) << "suspended, yet intercepted";
  EXPECT_NO_THROW(keys.Reached()) << "held, not acted on";
  // Arming does not throw by itself: it releases the held press, and the next check point acts on
  // it.
  keys.Arm(platform::HotKey::F1);
  EXPECT_THROW(keys.Reached(), app::StartOverSignal);
  EXPECT_NO_THROW(keys.Reached());
}

}  // namespace
