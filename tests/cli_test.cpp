// tintbay's options over fake files and a fake interpreter that plays the
// patcher: the names the command line takes, --list, --set made the way the
// menus make a change, the ends of a change that fails, and the texts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/command_line.hpp"
#include "cli/names.hpp"
#include "entry/system_words.hpp"
#include "patch/patch_request.hpp"
#include "patcher/patcher.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fake_streams.hpp"
#include "platform/fakes/fakes.hpp"
#include "print/printer.hpp"
#include "program_harness.hpp"

namespace cli {
namespace {

using platform::FileError;
using platform::fake::FakeByteFiles;
using platform::fake::FakeCommandInterpreter;
using platform::fake::FakeFileSystem;
using platform::fake::FakeOutput;

using testing_support::AircraftBytes;

// The directory as tintbay sees it: the aircraft files, its own files, and an
// interpreter that copies "d.exe" into place and runs the real patcher's core on
// the files, with "ff" as its input, as the command line says.
struct Directory {
  Directory() {
    for (const std::string& name : testing_support::kAircraftFiles) aircraft.Put(name, AircraftBytes());
    files.files["tintbay.ovl"] = "the patcher";
    interpreter.on_run = [this](std::string_view line) { return Play(line); };
  }

  platform::CommandOutcome Play(std::string_view line) {
    const auto parsed = platform::ParseCommandLine(line);
    if (parsed->words[0] == "Copy") {
      if (!files.files.contains(parsed->words[1]))
        return platform::NotRun(platform::NotFound(parsed->words[1]));
      files.files["d.exe"] = files.files.at(parsed->words[1]);
      return {};
    }
    if (!files.files.contains(parsed->words[0]))
      return platform::NotRun(platform::NotFound(parsed->words[0]));
    scripts.push_back(files.files.at(*parsed->input));
    return testing_support::PlayThePatcher(line, files, aircraft);
  }

  struct Result {
    int status;
    std::string out;
    std::string errors;
    bool operator==(const Result&) const = default;
    friend void PrintTo(const Result& r, std::ostream* os) {
      *os << "status " << r.status << ", out \"" << r.out << "\", errors \"" << r.errors << '"';
    }
  };

  Result Run(const std::vector<std::string_view>& arguments) {
    FakeOutput out;
    FakeOutput errors;
    out.fail = output_fails;
    platform::fake::FakeSwatches swatches(out);
    swatches.fail = swatches_fail;
    const int status = RunRequest(ParseArguments(arguments, *words),
                                  {aircraft, files, interpreter, "", words->installed_patcher}, *words, out,
                                  with_swatches ? &swatches : nullptr, errors);
    return {status, out.text, errors.text};
  }

  FakeByteFiles aircraft;
  FakeFileSystem files;
  FakeCommandInterpreter interpreter;
  std::vector<std::string> scripts;
  bool output_fails = false;
  bool with_swatches = false;  ///< the output shows colours
  bool swatches_fail = false;
  const SystemWords* words = &entry::kPosixWords;
};

// --- names ---------------------------------------------------------------------

TEST(NamesTest, NumbersLabelsAndCodes) {
  struct Case {
    Menu menu;
    const char* name;
    std::vector<int> items;
  };
  const Menu aircraft = AircraftMenu();
  const Menu learjet = PartMenu(catalogue::AircraftCatalogue(6));
  const Menu colours = ColourMenu();
  for (const Case& c : {
           Case{aircraft, "6", {6}},
           Case{aircraft, "06", {}},
           Case{aircraft, "0", {}},
           Case{aircraft, "9", {}},
           Case{aircraft, "learjet [fs5.0a]", {6}},
           Case{aircraft, "LearJet [FS5.0a]", {6}},
           Case{aircraft, "  LEARJET   [fs5.0A] ", {6}},
           Case{aircraft, "cessna  [fs5.0 ]", {3}},
           Case{aircraft, "cessna [fs5.0 ]", {3}},
           Case{aircraft, "cessna [fs5.0]", {}},
           Case{aircraft, "learjet", {5, 6}},
           Case{aircraft, "dc-9", {7, 8}},
           Case{aircraft, "S", {1, 2}},
           Case{aircraft, "sopwith", {1}},
           Case{aircraft, "sim2.air", {}},
           Case{aircraft, "", {}},
           Case{aircraft, "   ", {}},
           Case{learjet, "2", {2}},
           Case{learjet, "6", {}},
           Case{learjet, "wings", {2}},
           Case{learjet, "wing", {2, 5}},
           Case{learjet, "WING TANK FINS", {5}},
           Case{learjet, "fuselage/vert.  stabilizers", {1}},
           Case{colours, "pink", {15}},
           Case{colours, "Pink ", {15}},
           Case{colours, "5", {5}},
           Case{colours, "05", {5}},
           Case{colours, "00", {1}},
           Case{colours, "1", {1}},
           Case{colours, "01", {}},
           Case{colours, "0A", {10}},
           Case{colours, "16", {16}},
           Case{colours, "17", {}},
           Case{colours, "10", {10, 16}},  // item 10 is Brown, code 10 is Lime
           Case{colours, "shade", {2, 3}},
           Case{colours, "shade of gray 2", {3}},
       }) {
    SCOPED_TRACE(std::string(c.menu.what) + " '" + c.name + "'");
    EXPECT_EQ(MatchName(c.menu, c.name), c.items);
  }
}

TEST(NamesTest, ARefusedNameComesWithItsChoices) {
  FakeOutput output;
  print::Printer errors(output);
  EXPECT_EQ(FindItem(PartMenu(catalogue::AircraftCatalogue(1)), "wings", errors), std::nullopt);
  EXPECT_EQ(output.text,
            "tintbay: no part \"wings\" of Sopwith; the choices are:\n"
            "   1  Top 1/2 engine cowling\n"
            "   2  Bot/Wheel hubs\n");
  output.text.clear();
  EXPECT_EQ(FindItem(ColourMenu(), "10", errors), std::nullopt);
  EXPECT_EQ(output.text,
            "tintbay: colour \"10\" is ambiguous; it may be:\n"
            "  10  Brown (0a)\n"
            "  16  Lime (10)\n");
  output.text.clear();
  EXPECT_EQ(FindItem(ColourMenu(), "PINK", errors), 15);
  EXPECT_EQ(output.text, "");
}

// --- --set ---------------------------------------------------------------------

TEST(SetTest, EveryPartIsChangedAsTheMenusChangeIt) {
  for (const catalogue::AircraftEntry& entry : catalogue::kAircraftCatalogue) {
    const int aircraft = static_cast<int>(&entry - catalogue::kAircraftCatalogue.data()) + 1;
    for (int part = 1; part <= static_cast<int>(entry.parts.size()); ++part) {
      SCOPED_TRACE(std::string(entry.label) + " part " + std::to_string(part));
      // The menus: this aircraft, this part, Red, then F10.
      testing_support::ProgramHarness menus;
      std::string menus_script;
      menus.interpreter.on_run = [&](std::string_view line) {
        if (line != "Copy tintbay.ovl d.exe >nul") menus_script = menus.files.files.at("ff");
        return platform::CommandOutcome{};
      };
      menus.Choose(aircraft);
      menus.Choose(part);
      menus.Choose(5);
      menus.keyboard.Type(testing_support::keys::kF10);
      app::RunProgram(menus.machine);

      Directory directory;
      const std::string a = std::to_string(aircraft);
      const std::string p = std::to_string(part);
      const Directory::Result result = directory.Run({"--set", a, p, "5"});
      EXPECT_EQ(result.status, 0) << result.errors;
      EXPECT_EQ(directory.interpreter.command_lines, menus.interpreter.command_lines);
      ASSERT_EQ(directory.scripts.size(), 1u);
      EXPECT_EQ(directory.scripts[0], menus_script);
      EXPECT_EQ(directory.scripts[0].size(), 17u);
      // Only the start-up copy and the script were written, and both are gone.
      EXPECT_EQ(directory.files.writes, std::vector<std::string>{"ff"});
      EXPECT_FALSE(directory.files.files.contains("d.exe"));
      EXPECT_FALSE(directory.files.files.contains("ff"));
      ASSERT_EQ(directory.aircraft.writes.size(), 1u);
      EXPECT_EQ(directory.aircraft.writes[0].changed.count, 1u);
    }
  }
}

TEST(SetTest, OneLineWithTheOldAndTheNewValue) {
  Directory directory;
  EXPECT_EQ(directory.Run({"--set", "learjet [fs5.0a]", "2", "red"}),
            (Directory::Result{0, "sim2.air 0xAE: Dark Aqua (0e) -> Red (05)\n", ""}));
  EXPECT_EQ(directory.aircraft.Text("SIM2.AIR")[0xAE], '\x05');
  EXPECT_EQ(directory.Run({"--set", "CESSNA [FS5.0A]", "wings", "0A"}),
            (Directory::Result{0, "sim1.air 0xB4: code 0x14, not in the colour menu -> Brown (0a)\n", ""}));

  // On a terminal with colours, a sample of each before its label.
  directory.with_swatches = true;
  EXPECT_EQ(directory.Run({"--set", "6", "2", "dark aqua"}),
            (Directory::Result{0, "sim2.air 0xAE: [4] Red (05) -> [3] Dark Aqua (0e)\n", ""}));
}

TEST(SetTest, AChangeThatFailsLeavesNoTemporaryFile) {
  struct Case {
    const char* what;
    std::function<void(Directory&)> arrange;
    int status;
    std::string errors;
    std::size_t command_lines;
  };
  const auto throw_at_the_patcher = [](Directory& d, std::function<void()> thrower) {
    d.interpreter.on_run = [&d, thrower](std::string_view line) {
      if (!line.starts_with("Copy")) thrower();
      return d.Play(line);
    };
  };
  for (const Case& c : {
           Case{"the file is missing", [](Directory& d) { d.aircraft.files.erase("SIM2.AIR"); }, 1,
                "tintbay: sim2.air not changed: file not found\n", 0},
           Case{"the file is too short",
                [](Directory& d) { d.aircraft.Put("SIM2.AIR", AircraftBytes(0xAE)); }, 1,
                "tintbay: sim2.air not changed: address outside the file\n", 0},
           Case{"the file is read-only",
                [](Directory& d) { d.aircraft.write_errors["SIM2.AIR"] = FileError::ReadOnly; }, 1,
                "tintbay: sim2.air not changed: file is read-only\n", 2},
           Case{"the file is read-only, its byte red already",
                [](Directory& d) {
                  std::string red = AircraftBytes();
                  red[0xAE] = 0x05;
                  d.aircraft.Put("SIM2.AIR", red);
                  d.aircraft.write_errors["SIM2.AIR"] = FileError::ReadOnly;
                },
                1, "tintbay: sim2.air not changed: file is read-only\n", 2},
           Case{"the patcher ends with 0 and writes nothing",
                [](Directory& d) {
                  d.interpreter.on_run = [&d](std::string_view line) {
                    return line.starts_with("Copy") ? d.Play(line) : platform::CommandOutcome{};
                  };
                },
                1, "tintbay: sim2.air not changed: the byte was not written\n", 2},
           Case{"no patcher to copy", [](Directory& d) { d.files.files.erase("tintbay.ovl"); }, 1,
                "tintbay: sim2.air not changed: tintbay.ovl not found here or installed with tintbay\n", 2},
           Case{"the script cannot be written",
                [](Directory& d) {
                  d.files.write_failures["ff"] = {platform::WriteError::NotAFile,
                                                  platform::Failure::PathFileAccess, "Is a directory"};
                },
                1, "tintbay: sim2.air not changed: ff is not a file\n", 1},
           Case{"the patcher fails with a long line",
                [](Directory& d) {
                  d.interpreter.on_run = [&d](std::string_view line) {
                    if (line.starts_with("Copy")) return d.Play(line);
                    return platform::NotRun("d.exe: sim2.air: " + std::string(40, 'x') + " status 127");
                  };
                },
                1,
                "tintbay: sim2.air not changed: d.exe: sim2.air: " + std::string(40, 'x') + " status 127\n",
                2},
           Case{"the patcher cannot be started",
                [&](Directory& d) {
                  throw_at_the_patcher(d, [] {
                    throw platform::PlatformFailure(platform::Failure::OutOfMemory, "d.exe", "no memory");
                  });
                },
                1, "tintbay: Out of memory (d.exe: no memory)\n", 2},
           Case{
               "a signal ends the wait",
               [&](Directory& d) { throw_at_the_patcher(d, [] { throw platform::TerminationRequest{15}; }); },
               128 + 15, "", 2},
       }) {
    SCOPED_TRACE(c.what);
    Directory directory;
    c.arrange(directory);
    const std::string before = directory.aircraft.Text("SIM2.AIR");
    const Directory::Result result = directory.Run({"--set", "6", "2", "red"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(directory.interpreter.command_lines.size(), c.command_lines);
    EXPECT_EQ(directory.aircraft.Text("SIM2.AIR"), before);
    EXPECT_FALSE(directory.files.files.contains("d.exe"));
    EXPECT_FALSE(directory.files.files.contains("ff"));
  }
}

// A patcher killed after its write made the change: the byte says so.
TEST(SetTest, APatcherThatFailsAfterItsWriteMadeTheChange) {
  Directory directory;
  directory.interpreter.on_run = [&directory](std::string_view line) {
    const platform::CommandOutcome outcome = directory.Play(line);
    return line.starts_with("Copy") ? outcome : platform::ProgramStopped("d.exe", 15, platform::ErrorTail());
  };
  EXPECT_EQ(directory.Run({"--set", "6", "2", "red"}),
            (Directory::Result{0, "sim2.air 0xAE: Dark Aqua (0e) -> Red (05)\n", ""}));
  EXPECT_EQ(directory.aircraft.Text("SIM2.AIR")[0xAE], '\x05');
}

// A writable file whose byte holds the colour already has it: the job succeeded.
TEST(SetTest, AByteThatHoldsTheColourAlreadyIsASuccess) {
  Directory directory;
  std::string red = AircraftBytes();
  red[0xAE] = 0x05;
  directory.aircraft.Put("SIM2.AIR", red);
  EXPECT_EQ(directory.Run({"--set", "6", "2", "red"}),
            (Directory::Result{0, "sim2.air 0xAE: Red (05) -> Red (05)\n", ""}));
  EXPECT_TRUE(directory.aircraft.writes.empty());
}

TEST(SetTest, ANameThatNamesNoOneThingChangesNothing) {
  for (const std::vector<std::string_view>& names :
       std::vector<std::vector<std::string_view>>{{"learjet", "2", "red"},
                                                  {"6", "wing", "red"},
                                                  {"6", "2", "10"},
                                                  {"9", "1", "red"},
                                                  {"6", "2", "01"}}) {
    SCOPED_TRACE(std::string(names[0]) + " " + std::string(names[1]) + " " + std::string(names[2]));
    Directory directory;
    const Directory::Result result = directory.Run({"--set", names[0], names[1], names[2]});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.errors.starts_with("tintbay: ")) << result.errors;
    EXPECT_TRUE(directory.interpreter.command_lines.empty());
    EXPECT_TRUE(directory.files.writes.empty());
  }
}

// --- --list --------------------------------------------------------------------

TEST(ListTest, OneAircraftWithEveryKindOfByte) {
  Directory directory;
  EXPECT_EQ(directory.Run({"--list", "learjet [fs5.0a]"}),
            (Directory::Result{0,
                               "6  LearJet [FS5.0a]  sim2.air\n"
                               "   1  Fuselage/Vert. Stabilizers   0xAC  Coral/Copper (0c)\n"
                               "   2  Wings/Hor. stab's/Eng. mnts  0xAE  Dark Aqua (0e)\n"
                               "   3  Little nose cone             0xB0  Lime (10)\n"
                               "   4  Racing stripe                0xB2  code 0x12, not in the colour menu\n"
                               "   5  Wing tank fins               0xB4  code 0x14, not in the colour menu\n",
                               ""}));
  EXPECT_TRUE(directory.aircraft.writes.empty());
  EXPECT_TRUE(directory.interpreter.command_lines.empty());
  EXPECT_TRUE(directory.files.writes.empty());
}

TEST(ListTest, OnATerminalWithColoursEachColourComesWithASample) {
  Directory directory;
  directory.with_swatches = true;
  // 0xA6 to 0xAC: Green, code 08 (Orange), 0a (Brown), 0c (Coral/Copper); 0xAE: Dark Aqua.
  EXPECT_EQ(
      directory.Run({"--list", "dc-9 [fs5.0a]"}),
      (Directory::Result{0,
                         "8  DC-9    [FS5.0a]  dc9simul.air\n"
                         "   1  Fuselage                     0xA6  [2] Green (06)\n"
                         "   2  Tail triangle                0xA8  [12] Orange (08)\n"
                         "   3  Window stripe                0xAA  [6] Brown (0a)\n"
                         "   4  Night Windows                0xAE  [3] Dark Aqua (0e)\n"
                         "   5  Gear/Nose/Intakes/Exhausts   0xB0  [10] Lime (10)\n"
                         "   6  Engines                      0xB4     code 0x14, not in the colour menu\n",
                         ""}));
}

TEST(ListTest, AFileThatCannotBeReadGetsOneLineAndTheListingGoesOn) {
  Directory directory;
  directory.aircraft.files.erase("SIM3.AIR");
  // Long enough for the Cessna of 5.0 (0xAE, 0xB0), too short for that of 5.0a (0xB4).
  directory.aircraft.Put("SIM1.AIR", AircraftBytes(0xB2));
  directory.aircraft.load_errors["SIM2.AIR"] = FileError::AccessDenied;
  const Directory::Result result = directory.Run({"--list"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "tintbay: sim3.air: file not found\n"
            "tintbay: sim1.air: address outside the file\n"
            "tintbay: sim2.air: access denied\n");
  std::vector<std::string> headers;
  for (std::size_t at = 0; at < result.out.size(); at = result.out.find('\n', at) + 1) {
    if (result.out[at] != ' ' && result.out[at] != '\n') headers.push_back(result.out.substr(at, 1));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"1", "3", "7", "8"})) << result.out;
}

// --- the command line and its texts -------------------------------------------

TEST(CommandLineTest, OptionsAndRefusals) {
  Directory directory;
  const Directory::Result help = directory.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(directory.Run({"-h"}).out, help.out);
  for (const char* word :
       {"--list [AIRCRAFT]", "--set AIRCRAFT PART COLOUR", "tintbay --set \"learjet [fs5.0a]\" 2 red",
        "tintbay -h | --help | -V | --version\n", "\n  -h, --help          show this text\n",
        "patcher tintbay.ovl beside them or the one installed with tintbay.\n",
        "needs a terminal of at least 80x25", "(F10, the end of --set, a signal)", "Exit status",
        "\n128+N when signal N ended it.\n", "d.exe", " ff ", "F10"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  EXPECT_TRUE(help.out.ends_with(".\n\nSee tintbay(1).\n")) << help.out;
  for (const char* option : {"-V", "--version"}) {
    EXPECT_EQ(directory.Run({option}), (Directory::Result{0, "tintbay 1.01\nLicense: MIT\n", ""}));
  }
  struct Wrong {
    std::vector<std::string_view> arguments;
    const char* errors;
  };
  for (const Wrong& c : {
           Wrong{{"--bogus"}, "tintbay: unknown argument (--bogus; try tintbay --help)\n"},
           Wrong{{"-h", "x"}, "tintbay: unknown argument (-h; try tintbay --help)\n"},
           Wrong{{"--list", "1", "2"},
                 "tintbay: extra argument after --list AIRCRAFT (2; try tintbay --help)\n"},
           Wrong{{"--list", "learjet", "[fs5.0a]"},
                 "tintbay: extra argument after --list AIRCRAFT ([fs5.0a]; try tintbay --help)\n"},
           Wrong{{"/?"}, "tintbay: unknown argument (/?; try tintbay --help)\n"},
           Wrong{{"--set", "1", "2"}, "tintbay: --set takes AIRCRAFT PART COLOUR (try tintbay --help)\n"},
       }) {
    EXPECT_EQ(directory.Run(c.arguments), (Directory::Result{2, "", c.errors}));
  }
  EXPECT_EQ(ParseArguments({}, entry::kPosixWords).action, Action::Menus);
}

// On Windows the help and the refusals speak of the console and of folders, and
// send to /?.
TEST(CommandLineTest, WindowsWordsInTheHelpAndTheRefusals) {
  Directory directory;
  directory.words = &entry::kWindowsWords;
  const Directory::Result help = directory.Run({"/?"});
  EXPECT_EQ(help.status, 0);
  for (const char* words : {"Run it in the simulator's folder, where the aircraft files are, with its\n",
                            "patcher tintbay.ovl beside them or the one beside tintbay.exe.\n",
                            "needs a console of at least 80x25.\n", "needs no console\n",
                            "d.exe in the current folder at start,\n"}) {
    EXPECT_NE(help.out.find(words), std::string::npos) << words;
  }
  for (const char* word : {"terminal", "directory"})
    EXPECT_EQ(help.out.find(word), std::string::npos) << word;
  EXPECT_EQ(directory.Run({"--bogus"}),
            (Directory::Result{2, "", "tintbay: unknown argument (--bogus; try tintbay /?)\n"}));
}

// What came from outside is shown as text: a terminal acts on none of its bytes.
TEST(CommandLineTest, NamesFromOutsideAreEchoedSoThatNoTerminalActsOnThem) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain [fs5.0a]", "plain [fs5.0a]"},
      {"\x1b[2J\x1b]0;x\x07", "\\e[2J\\e]0;x\\x07"},
      {std::string("a\0b\tc\nd\x7f", 8), "a\\x00b\\x09c\\x0ad\\x7f"},
      {"caf\xc3\xa9 \xe2\x96\x92 \xf0\x9f\x9b\xa9", "caf\xc3\xa9 \xe2\x96\x92 \xf0\x9f\x9b\xa9"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                               // C1's CSI, valid UTF-8 that terminals act on
      {"\xff\xc3(\xe2\x96", "\\xff\\xc3(\\xe2\\x96"},  // no UTF-8, or cut short
      {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    FakeOutput output;
    print::Printer printer(output);
    printer.Echo(c.text).Flush();
    EXPECT_EQ(output.text, c.shown);
  }
  Directory directory;
  EXPECT_EQ(directory.Run({"--bogus\x1b[2J"}).errors,
            "tintbay: unknown argument (--bogus\\e[2J; try tintbay --help)\n");
  const Directory::Result set = directory.Run({"--set", "\x1b]0;x\x07", "2", "red"});
  EXPECT_EQ(set.status, 2);
  EXPECT_TRUE(set.errors.starts_with("tintbay: no aircraft \"\\e]0;x\\x07\"; the choices are:\n"))
      << set.errors;
  EXPECT_EQ(set.errors.find('\x1b'), std::string::npos);
}

// Where the printer's buffer ends inside a character of UTF-8, the character goes
// whole into the next write: a console would show each half as a character.
TEST(CommandLineTest, APrinterNeverCutsACharacterBetweenTwoWrites) {
  struct Writes final : platform::OutputStream {
    bool Write(std::string_view bytes) override {
      writes.emplace_back(bytes);
      return true;
    }
    std::vector<std::string> writes;
  };
  for (const std::size_t before : {4093u, 4094u, 4095u, 4096u}) {
    SCOPED_TRACE(before);
    Writes out;
    const std::string text = std::string(before, 'a') + "\xe2\x82\xac" + "b";
    print::Printer(out).Text(text).Flush();
    std::string joined;
    for (const std::string& bytes : out.writes) {
      EXPECT_NE(static_cast<unsigned char>(bytes.front()) & 0xC0, 0x80)
          << "a write that begins inside a character";
      joined += bytes;
    }
    EXPECT_EQ(joined, text);
  }
}

// A write error on the output is status 1; where the change was made all the
// same, the error line says so.
TEST(CommandLineTest, AWriteErrorOnTheOutputIsStatusOne) {
  const std::string changed =
      "tintbay: output cannot be written; changed: sim4.air 0xA8: Orange (08) -> Red (05)\n";
  struct Case {
    std::vector<std::string_view> arguments;
    std::string errors;
  };
  const Case cases[] = {
      {{"--help"}, "tintbay: output cannot be written\n"},
      {{"-V"}, "tintbay: output cannot be written\n"},
      {{"--list"}, "tintbay: output cannot be written\n"},
      {{"--set", "1", "1", "red"}, changed},
  };
  for (const bool with_swatches : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.arguments[0]) + (with_swatches ? " with swatches" : ""));
      Directory directory;
      directory.output_fails = true;
      directory.with_swatches = with_swatches;
      const Directory::Result result = directory.Run(c.arguments);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.errors, c.errors);
    }
  }
  // The samples go past the printer's buffer, straight to the output.
  for (const Case& c : {cases[2], cases[3]}) {
    SCOPED_TRACE(std::string(c.arguments[0]) + " with a sample that cannot be written");
    Directory directory;
    directory.with_swatches = true;
    directory.swatches_fail = true;
    const Directory::Result result = directory.Run(c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, c.errors);
  }
}

}  // namespace
}  // namespace cli
