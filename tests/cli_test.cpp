// tintbay's options over fake files and a fake interpreter that plays the
// patcher: the names the command line takes, --list, --set made the way the
// menus make a change, the ends of a change that fails, and the texts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base_support.hpp"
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
  // The aircraft files are all given the bytes of AircraftBytes(), so an offset starts with the
  // same value in each of them. The expected texts of the tests rest on this: 0xA8 starts as 08
  // (Orange), 0xAE as 0e (Dark Aqua), and 0xB4 as 14, which no menu colour has.
  Directory() {
    for (const std::string& name : testing_support::kAircraftFiles) aircraft.Put(name, AircraftBytes());
    files.files["tintbay.ovl"] = "the patcher";
    // The handler holds this, so a copy of a Directory would go on playing on the files of the
    // first one. The tests therefore build each Directory in place.
    interpreter.on_run = [this](std::string_view line) { return Play(line); };
  }

  // Plays one command line the way the interpreter would. The line must parse, and a patcher line
  // must redirect its input from a file that exists, because both are used without a check. A
  // missing source or program comes back as a command that was not run, which is how the tests
  // reach the "not found" refusals.
  platform::CommandOutcome Play(std::string_view line) {
    const auto parsed = platform::ParseCommandLine(line);
    if (parsed->words[0] == "Copy") {
      if (!files.files.contains(parsed->words[1]))
        return platform::NotRun(platform::NotFound(parsed->words[1]));
      // The copy lands under d.exe whatever target the line names, and it goes straight into the
      // map, so it does not show up in files.writes. Tests that check the writes therefore expect
      // just "ff".
      files.files["d.exe"] = files.files.at(parsed->words[1]);
      return {};
    }
    if (!files.files.contains(parsed->words[0]))
      return platform::NotRun(platform::NotFound(parsed->words[0]));
    // The script is kept before the patcher runs, because tintbay removes ff when the change ends
    // and a test could no longer read it from the files.
    scripts.push_back(files.files.at(*parsed->input));
    return testing_support::PlayThePatcher(line, files, aircraft);
  }

  // The three results of a run are compared as one value, so a test that expects a quiet error
  // output also fails when something unexpected is printed there. PrintTo shows all three when the
  // comparison fails.
  struct Result {
    int status;
    std::string out;
    std::string errors;
    bool operator==(const Result&) const = default;
    friend void PrintTo(const Result& r, std::ostream* os) {
      *os << "status " << r.status << ", out \"" << r.out << "\", errors \"" << r.errors << '"';
    }
  };

  // The standard input, which tells in `events` when it was read to its end.
  class Input final : public platform::InputStream {
   public:
    Input(std::string text, std::size_t filler, bool fails, std::vector<std::string>& events)
        : text_(std::move(text), filler, ' '), events_(events) {
      text_.fail_at_end = fails;
    }
    std::ptrdiff_t Read(base::Span<char> buffer) override {
      const std::ptrdiff_t got = text_.Read(buffer);
      // A read of 0 bytes is the end of the input. A read that fails does not return 0 and leaves
      // no event, so "input read" stands for an input taken in completely.
      if (got == 0) events_.emplace_back("input read");
      return got;
    }

   private:
    platform::fake::FakeInput text_;
    std::vector<std::string>& events_;
  };

  // The frame takes the lock here; a busy one it tells about itself.
  bool BeginChange() {
    events.emplace_back(busy ? "lock refused" : "lock");
    return !busy;
  }

  // Runs one command line against the fakes. The outputs are new for each call, while the files,
  // the interpreter's log and the events stay, so a second Run sees what the first one changed.
  // Tests that count writes or command lines after several runs have to clear those logs in
  // between.
  Result Run(const std::vector<std::string_view>& arguments) {
    Input input(standard_input, standard_input_filler, standard_input_fails, events);
    FakeOutput out;
    FakeOutput errors;
    out.fail = output_fails;
    // The swatches write into the same output as the text, so the expected strings also show that
    // a sample lands in front of its own label.
    platform::fake::FakeSwatches swatches(out);
    swatches.fail = swatches_fail;
    // The lock is handed over as a function, so RunRequest chooses the moment it is taken and
    // `events` records that moment relative to the reading of the input. A null swatches pointer
    // stands for an output without colours.
    const int status = RunRequest(
        ParseArguments(arguments, *words),
        {aircraft, files, interpreter, input, "", words->installed_patcher, [this] { return BeginChange(); }},
        *words, out, with_swatches ? &swatches : nullptr, errors);
    return {status, out.text, errors.text};
  }

  // The aircraft files are kept apart from tintbay's own files (tintbay.ovl, d.exe and ff), so the
  // writes to each kind can be checked separately.
  FakeByteFiles aircraft;
  FakeFileSystem files;
  FakeCommandInterpreter interpreter;
  // One script for each patcher line that Play carried out. A handler that answers in place of
  // Play adds nothing here.
  std::vector<std::string> scripts;
  std::string standard_input;
  std::size_t standard_input_filler = 0;  ///< blanks before it, made as they are read
  bool standard_input_fails = false;      ///< reading it fails at its end
  std::vector<std::string> events;        ///< the lock taken, the standard input read
  bool busy = false;                      ///< another tintbay holds the lock
  bool output_fails = false;
  bool with_swatches = false;  ///< the output shows colours
  bool swatches_fail = false;
  // The words decide both which options are recognised and how refusals are put, so they must be
  // set before Run: "/?" is an unknown argument with these and asks for help with kWindowsWords.
  const SystemWords* words = &entry::kPosixWords;
};

// --- names ---------------------------------------------------------------------

TEST(NamesTest, NumbersLabelsAndCodes) {
  // `items` lists the numbers of all items the name fits, counted from 1. An empty list is a name
  // that fits nothing, and more than one number is an ambiguous name; MatchName reports both and
  // leaves the refusal to its caller.
  struct Case {
    Menu menu;
    const char* name;
    std::vector<int> items;
  };
  const Menu aircraft = AircraftMenu();
  // Aircraft 6 has five parts, so "6" names nothing here although it is a good aircraft number.
  const Menu learjet = PartMenu(catalogue::AircraftCatalogue(6));
  const Menu colours = ColourMenu();
  // A label matches by its beginning, in any case and with runs of blanks taken as one: "wing"
  // fits parts 2 and 5, "wings" just part 2. A blank inside the brackets still counts, so "cessna
  // [fs5.0]" misses "[FS5.0 ]". Item numbers take no leading zero, while colours also go by
  // two-digit code: "00" is item 1, "0A" is item 10, and "01" is no code at all. In "10:lime" the
  // label settles that 10 is meant as a code, which gives item 16.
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
           // A number or code and a label, as completion offers them: both must name the item.
           Case{learjet, "2:Wings/Hor. stab's/Eng. mnts", {2}},
           Case{learjet, "2:wing", {2}},
           Case{learjet, " 5 : wing tank ", {5}},
           Case{PartMenu(catalogue::AircraftCatalogue(8)), "1:Engines", {}},
           Case{aircraft, "6:LearJet [FS5.0a]", {6}},
           Case{aircraft, "5:learjet", {5}},
           Case{colours, "10:Brown", {10}},
           Case{colours, "10:lime", {16}},
           Case{colours, "0a:brown", {10}},
           Case{colours, "0a:", {}},
           Case{colours, ":brown", {}},
           Case{colours, "brown:0a", {}},
       }) {
    SCOPED_TRACE(std::string(c.menu.what) + " '" + c.name + "'");
    EXPECT_EQ(MatchName(c.menu, c.name), c.items);
  }
}

// FindItem accepts exactly one match. No match lists the whole menu, several matches list just
// those, and both return nullopt. A single match prints nothing, so "PINK" gives 15 and an empty
// text. The text is looked at without a flush here, so a refusal must have reached the output by
// the time FindItem returns.
TEST(NamesTest, ARefusedNameComesWithItsChoices) {
  FakeOutput output;
  print::Printer errors(output);
  EXPECT_EQ(FindItem(PartMenu(catalogue::AircraftCatalogue(1)), "wings", errors), std::nullopt);
  EXPECT_EQ(output.text,
            "tintbay: no part \"wings\" of Sopwith; the choices are:\n"
            "   1  Top 1/2 engine cowling\n"
            "   2  Bot/Wheel hubs\n");
  // One output serves all three calls, so it is emptied before each new one; otherwise the next
  // comparison would also hold the earlier refusal.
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
  // Makes each part of the catalogue Red twice, once through the menu program and once through
  // --set, and requires the same command lines and the same script. A change to one of the two
  // paths that alters what the patcher receives fails here, with the aircraft and part named in
  // the trace.
  for (const catalogue::AircraftEntry& entry : catalogue::kAircraftCatalogue) {
    // An entry does not carry its own number here; its place in the array, counted from 1, is what
    // both the menus and the command line take.
    const int aircraft = static_cast<int>(&entry - catalogue::kAircraftCatalogue.data()) + 1;
    for (int part = 1; part <= static_cast<int>(entry.parts.size()); ++part) {
      SCOPED_TRACE(std::string(entry.label) + " part " + std::to_string(part));
      // The menus: this aircraft, this part, Red, then F10.
      testing_support::ProgramHarness menus;
      std::string menus_script;
      menus.interpreter.on_run = [&](std::string_view line) {
        // The script is picked up while the patcher's command is being run. The start-up copy is
        // passed over, since ff need not exist at that point.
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
      // Both logs should hold the copy to d.exe followed by the patcher line, in the same order
      // and with the same spelling.
      EXPECT_EQ(directory.interpreter.command_lines, menus.interpreter.command_lines);
      ASSERT_EQ(directory.scripts.size(), 1u);
      EXPECT_EQ(directory.scripts[0], menus_script);
      // For one byte the script is an address line such as "e01ae" (7 bytes with its line end),
      // the value "05" (4), "w" (3) and "q" (3): 7 + 4 + 3 + 3 = 17.
      EXPECT_EQ(directory.scripts[0].size(), 17u);
      // Only the start-up copy and the script were written, and both are gone.
      EXPECT_EQ(directory.files.writes, std::vector<std::string>{"ff"});
      EXPECT_FALSE(directory.files.files.contains("d.exe"));
      EXPECT_FALSE(directory.files.files.contains("ff"));
      ASSERT_EQ(directory.aircraft.writes.size(), 1u);
      // None of the part bytes starts as 05 in these files, so making one Red changes exactly one
      // byte. A count of 2 or more would mean that the patcher touched a neighbour.
      EXPECT_EQ(directory.aircraft.writes[0].changed.count, 1u);
    }
  }
}

// What --set prints when it makes part 2 of the LearJet [FS5.0a] red.
const std::string kLearJetWingsRed =
    "LearJet [FS5.0a], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xAE: Dark Aqua (0e) -> Red (05)\n";

// The runs share one Directory and build on each other: the first makes the wings Red, so the last
// one, with samples, goes from Red back to Dark Aqua. The Cessna's byte holds 14, which is no menu
// colour, so its old value is printed as a raw code.
TEST(SetTest, OneLineWithTheOldAndTheNewValue) {
  Directory directory;
  EXPECT_EQ(directory.Run({"--set", "learjet [fs5.0a]", "2", "red"}),
            (Directory::Result{0, kLearJetWingsRed, ""}));
  // The fake stores the file as SIM2.AIR while the catalogue says sim2.air; the tests count on the
  // fake finding a file whatever the case of its name.
  EXPECT_EQ(directory.aircraft.Text("SIM2.AIR")[0xAE], '\x05');
  EXPECT_EQ(
      directory.Run({"--set", "CESSNA [FS5.0A]", "wings", "0A"}),
      (Directory::Result{0,
                         "Cessna  [FS5.0a], part 1 Wings/Wing Struts, sim1.air 0xB4: code 0x14, not in the "
                         "colour menu -> Brown (0a)\n",
                         ""}));

  // On a terminal with colours, a sample of each before its label.
  directory.with_swatches = true;
  EXPECT_EQ(
      directory.Run({"--set", "6", "2", "dark aqua"}),
      (Directory::Result{0,
                         "LearJet [FS5.0a], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xAE: [4] Red (05) "
                         "-> [3] Dark Aqua (0e)\n",
                         ""}));
}

// Breaks the change of the LearJet's wings at one step after another. The number of command lines
// tells how far it got: 0 means the file was refused before anything ran, 1 that just the copy
// ran, 2 that the patcher line was issued as well. Whatever the step, the aircraft file keeps its
// bytes and neither d.exe nor ff may remain.
TEST(SetTest, AChangeThatFailsLeavesNoTemporaryFile) {
  struct Case {
    const char* what;
    std::function<void(Directory&)> arrange;
    int status;
    std::string errors;
    std::size_t command_lines;
  };
  // Lets the copy through and throws where the patcher would start. The handler set by the
  // constructor is replaced, so Play has to be called by hand. The captured Directory outlives the
  // handler, which is stored inside it.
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
                  // The byte is Red before the change, so comparing bytes afterwards could not
                  // tell success from failure. The change must still be refused, because the file
                  // cannot be written.
                  std::string red = AircraftBytes();
                  red[0xAE] = 0x05;
                  d.aircraft.Put("SIM2.AIR", red);
                  d.aircraft.write_errors["SIM2.AIR"] = FileError::ReadOnly;
                },
                1, "tintbay: sim2.air not changed: file is read-only\n", 2},
           Case{"the patcher ends with 0 and writes nothing",
                [](Directory& d) {
                  // An exit status of 0 is not taken as proof: the byte is compared after the
                  // patcher ends, and here it still has its old value.
                  d.interpreter.on_run = [&d](std::string_view line) {
                    return line.starts_with("Copy") ? d.Play(line) : platform::CommandOutcome{};
                  };
                },
                1, "tintbay: sim2.air not changed: the byte was not written\n", 2},
           Case{"no patcher to copy", [](Directory& d) { d.files.files.erase("tintbay.ovl"); }, 1,
                "tintbay: sim2.air not changed: tintbay.ovl not found here or installed with tintbay\n", 2},
           Case{"the script cannot be written",
                [](Directory& d) {
                  // The copy has run by the time the script is written, hence one command line,
                  // and d.exe has to be removed although the patcher was never started.
                  d.files.write_failures["ff"] = {platform::WriteError::NotAFile,
                                                  platform::Failure::PathFileAccess, "Is a directory"};
                },
                1, "tintbay: sim2.air not changed: ff is not a file\n", 1},
           Case{"the patcher fails with a long line",
                [](Directory& d) {
                  // The patcher's own message must arrive whole: the 40 filler characters and the
                  // status after them all appear in the expected error.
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
                  // An exception from the interpreter is reported in its own words, without
                  // "sim2.air not changed", yet the temporary files must be removed on this way
                  // out too.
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
    // Taken after arrange, which may itself have replaced or removed the file. The comparison
    // below is thus about what tintbay did.
    const std::string before = directory.aircraft.Text("SIM2.AIR");
    const Directory::Result result = directory.Run({"--set", "6", "2", "red"});
    // Ordinary failures give 1. The signal case gives 128 + 15 = 143 and an empty error output, so
    // a request to end is not reported as a failed change.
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
    // Play comes first, so the byte is really written, and then the patcher's outcome is replaced
    // by a stop with signal 15. The copy keeps its true outcome, or the change would fail before
    // the patcher ran.
    const platform::CommandOutcome outcome = directory.Play(line);
    return line.starts_with("Copy") ? outcome : platform::ProgramStopped("d.exe", 15, platform::ErrorTail());
  };
  EXPECT_EQ(directory.Run({"--set", "6", "2", "red"}), (Directory::Result{0, kLearJetWingsRed, ""}));
  EXPECT_EQ(directory.aircraft.Text("SIM2.AIR")[0xAE], '\x05');
}

// A writable file whose byte holds the colour already has it: the job succeeded.
TEST(SetTest, AByteThatHoldsTheColourAlreadyIsASuccess) {
  Directory directory;
  std::string red = AircraftBytes();
  red[0xAE] = 0x05;
  directory.aircraft.Put("SIM2.AIR", red);
  EXPECT_EQ(
      directory.Run({"--set", "6", "2", "red"}),
      (Directory::Result{
          0, "LearJet [FS5.0a], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xAE: Red (05) -> Red (05)\n",
          ""}));
  // The report reads "Red (05) -> Red (05)", yet no write to the file is recorded.
  EXPECT_TRUE(directory.aircraft.writes.empty());
}

// One name in each row fails: "learjet" fits aircraft 5 and 6, "wing" fits parts 2 and 5, "10" is
// Brown by number and Lime by code, there is no aircraft 9, and "01" is no colour code. These are
// mistakes in the command line, so the status is 2 rather than 1, and they are found before any
// command runs or any file is written.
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
  // The bytes at 0xB2 and 0xB4 hold 12 and 14, which belong to no menu colour, so they are listed
  // as raw codes. --apply reads these lines back, so their wording is a format that both options
  // share.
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

// A byte that has no menu colour has no sample either; three extra blanks take its place after the
// offset, as the Engines line shows. Text printed before a sample has to reach the output first,
// or the samples would stand in the wrong lines.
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
  // sim2.air belongs to both LearJets but is reported once. sim1.air is reported for the second
  // Cessna alone, since the first one's bytes lie inside the shortened file.
  EXPECT_EQ(result.errors,
            "tintbay: sim3.air: file not found\n"
            "tintbay: sim1.air: address outside the file\n"
            "tintbay: sim2.air: access denied\n");
  std::vector<std::string> headers;
  // Steps from line to line and keeps the first character of those that begin with neither a blank
  // nor a line end, which are the aircraft lines. One character is enough because aircraft numbers
  // go from 1 to 8. The output must end with a line end, for that takes the last step to size()
  // and stops the loop.
  for (std::size_t at = 0; at < result.out.size(); at = result.out.find('\n', at) + 1) {
    if (result.out[at] != ' ' && result.out[at] != '\n') headers.push_back(result.out.substr(at, 1));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"1", "3", "7", "8"})) << result.out;
}

// --- --apply -------------------------------------------------------------------

// The lines of an apply that a bad line refused: each bad line, then the last.
std::string Refused(const std::vector<std::string>& lines, std::string_view source = "standard input") {
  // Entries are given without their prefix: "3: no colour \"purple\"" becomes "tintbay: standard
  // input:3: no colour \"purple\"". The closing line with the count is not added here; callers
  // append it themselves.
  std::string errors;
  for (const std::string& line : lines)
    errors.append("tintbay: ").append(source).append(":").append(line).append("\n");
  return errors;
}

// All that a change writes: none of it.
void ExpectNothingWritten(const Directory& directory) {
  // The three logs cover the aircraft files, the commands and tintbay's own files. They grow over
  // all runs of a Directory, so a test that has already made a change must clear them before
  // calling this.
  EXPECT_TRUE(directory.aircraft.writes.empty());
  EXPECT_TRUE(directory.interpreter.command_lines.empty());
  EXPECT_TRUE(directory.files.writes.empty());
}

// A round trip: the listing is saved, the part bytes are spoiled, and applying the listing must
// restore the files exactly. This ties the output of --list to what --apply accepts, raw codes
// included.
TEST(ApplyTest, WhatListPrintedBringsBackEveryByteOneJobAFile) {
  Directory directory;
  const auto fresh = directory.aircraft.files;
  directory.standard_input = directory.Run({"--list"}).out;
  // Every part's byte changed: to Red, and 0xB4 to a byte of no colour.
  for (const catalogue::AircraftEntry& aircraft : catalogue::kAircraftCatalogue) {
    // The file is loaded anew for each aircraft, so the second aircraft of a shared file, such as
    // sim1.air, starts from the bytes the first one has already spoiled.
    platform::LoadedFile file = directory.aircraft.Load(aircraft.aircraft_file);
    for (const catalogue::PartEntry& part : aircraft.parts) {
      const std::size_t offset = patch::FileOffsetOf(part.address_text);
      // The new value depends on the offset alone, so two entries that share a byte agree on it.
      // The value 01 is no menu colour, which makes one kind of report go from a raw code to a raw
      // code.
      file.bytes[offset] = offset == 0xB4 ? 0x01 : 0x05;
    }
    // Stored under the path that Load reported, so the loaded entry itself is replaced, and put
    // straight into the map so that it does not count as a write.
    directory.aircraft.files[std::string(file.path)] = testing_support::StdVector(file.bytes);
  }
  const Directory::Result result = directory.Run({"--apply", "-"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(directory.aircraft.files == fresh) << "every byte as it was";
  // The files in the order of the listing, each changed by one patcher run.
  EXPECT_EQ(
      directory.interpreter.command_lines,
      (std::vector<std::string>{"Copy tintbay.ovl d.exe >nul", "d.exe sim4.air<ff >nul",
                                "d.exe sim3.air<ff >nul", "d.exe sim1.air<ff >nul", "d.exe sim2.air<ff >nul",
                                "d.exe dc9simu0.air<ff >nul", "d.exe dc9simul.air<ff >nul"}));
  // Eight aircraft make six jobs, because sim1.air and sim2.air each serve two of them.
  ASSERT_EQ(directory.scripts.size(), 6u);
  // Addresses in the script are the file offset plus 0x100, so 0xA8 is entered as 01a8. Each value
  // follows in two hex digits on a line of its own.
  EXPECT_EQ(directory.scripts[0], "e01a8\r\n08\r\ne01aa\r\n0a\r\nw\r\nq\r\n");
  // Both Cessnas: one script for sim1.air, their four bytes together.
  EXPECT_EQ(directory.scripts[2], "e01ae\r\n0e\r\ne01b0\r\n10\r\ne01b4\r\n14\r\ne01b2\r\n12\r\nw\r\nq\r\n");
  // Both LearJets share 0xAC and 0xAE, entered once each.
  EXPECT_EQ(directory.scripts[3],
            "e01a6\r\n06\r\ne01a8\r\n08\r\ne01aa\r\n0a\r\ne01ac\r\n0c\r\ne01ae\r\n0e\r\ne01b0\r\n10\r\n"
            "e01b2\r\n12\r\ne01b4\r\n14\r\nw\r\nq\r\n");
  ASSERT_EQ(directory.aircraft.writes.size(), 6u);
  for (const auto& write : directory.aircraft.writes) EXPECT_TRUE(write.in_place) << write.path;
  EXPECT_FALSE(directory.files.files.contains("d.exe"));
  EXPECT_FALSE(directory.files.files.contains("ff"));
  // A line for each part, as --set prints it, and the totals.
  EXPECT_TRUE(
      result.out.starts_with("Sopwith, part 1 Top 1/2 engine cowling, sim4.air 0xA8: Red (05) -> Orange "
                             "(08)\nSopwith, part 2 Bot/Wheel hubs, sim4.air 0xAA: Red (05) -> Brown (0a)\n"))
      << result.out;
  // The total counts parts rather than bytes, so the bytes that the LearJets share count for both
  // aircraft although they are entered once.
  EXPECT_NE(
      result.out.find("\nDC-9    [FS5.0a], part 6 Engines, dc9simul.air 0xB4: code 0x01, not in the colour "
                      "menu -> code 0x14, not in the colour menu\n30 of 30 parts changed, in 6 files\n"),
      std::string::npos)
      << result.out;

  // Again: nothing to change, so not even the start-up copy.
  directory.interpreter.command_lines.clear();
  directory.files.writes.clear();
  directory.aircraft.writes.clear();
  // The standard input still holds the listing from the first run, and the files now agree with
  // it. Being up to date is a success with status 0.
  EXPECT_EQ(directory.Run({"--apply", "-"}),
            (Directory::Result{0, "0 of 30 parts changed: every one has its colour already\n", ""}));
  ExpectNothingWritten(directory);
}

// The same livery is fed in four encodings, and each must give the same report and the same
// scripts, so neither the line ends nor a byte order mark may leak into a label or a colour.
TEST(ApplyTest, ALiveryWrittenByHandInTheShapeOfTheListing) {
  // Comments, blank lines, tabs and runs of blanks, labels by their first letters
  // in any case, colours by label, code, number or a number and a label.
  const std::string livery =
      "# the Cessna in red and blue\n"
      "\n"
      "4 cessna [fs5.0a] SIM1.AIR\n"
      "\t1\twings\t0xb4\tred\n"
      "   2  Top  0xB2  07\n"
      "  # and the DC-9\n"
      "8  DC-9    [FS5.0a]  dc9simul.air\n"
      "   6  Engines                      0xB4  16:Lime\n"
      "   1  fuselage  0xA6  5\n"
      "   1  fuselage  0xA6  Red (05)\n";
  const auto with_line_ends = [](std::string text, std::string_view end) {
    // The search resumes behind the inserted line end. With "\r\n", starting again at the same
    // place would find the new "\n" and never finish.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + end.size()))
      text.replace(at, 1, end);
    return text;
  };
  // Windows PowerShell's redirection writes UTF-16 with a byte order mark.
  const auto utf16 = [](std::string_view text) {
    // The mark FF FE announces the low byte first, so a zero byte follows each character. That is
    // correct for this livery because it is plain ASCII.
    std::string wide = "\xFF\xFE";
    for (char c : text) wide.append({c, '\0'});
    return wide;
  };
  for (const std::string& text : {livery, with_line_ends(livery, "\r\n"), "\xEF\xBB\xBF" + livery,
                                  utf16(with_line_ends(livery, "\r\n"))}) {
    SCOPED_TRACE(text);
    Directory directory;
    directory.standard_input = text;
    // Five part lines give four changes: the DC-9's fuselage is listed twice, as "5" and as "Red
    // (05)", which is one colour and therefore no conflict. "07" is read as a code and "16:Lime"
    // as a number with its label.
    EXPECT_EQ(directory.Run({"--apply", "-"}),
              (Directory::Result{
                  0,
                  "Cessna  [FS5.0a], part 1 Wings/Wing Struts, sim1.air 0xB4: code 0x14, not in the "
                  "colour menu -> Red (05)\n"
                  "Cessna  [FS5.0a], part 2 Top half fus./Prop spinner, sim1.air 0xB2: code 0x12, not "
                  "in the colour menu -> Blue (07)\n"
                  "DC-9    [FS5.0a], part 6 Engines, dc9simul.air 0xB4: code 0x14, not in the colour "
                  "menu -> Lime (10)\n"
                  "DC-9    [FS5.0a], part 1 Fuselage, dc9simul.air 0xA6: Green (06) -> Red (05)\n"
                  "4 of 4 parts changed, in 2 files\n",
                  ""}));
    // Each script follows the livery's own order, so 0xB4 is entered before 0xB2 and the engines
    // before the fuselage.
    EXPECT_EQ(directory.scripts, (std::vector<std::string>{"e01b4\r\n05\r\ne01b2\r\n07\r\nw\r\nq\r\n",
                                                           "e01b4\r\n10\r\ne01a6\r\n05\r\nw\r\nq\r\n"}));
  }
}

TEST(ApplyTest, ABadLineChangesNothing) {
  // The text under test comes after two sound lines, so its first line is number 3 in the expected
  // messages. Those sound lines would be a real change to sim2.air on their own, which is what
  // shows that one bad line holds back the good ones too.
  struct Case {
    std::string lines;  ///< after an aircraft line and a sound part line of it
    std::vector<std::string> told;
    std::function<void(Directory&)> arrange = nullptr;
  };
  // This sets 0xAC to Red on the second line of the input. The conflict cases depend on it: they
  // ask for Blue at 0xAC, once for the same part and once through aircraft 5, whose racing stripe
  // is the same byte.
  const std::string sound =
      "6  LearJet [FS5.0a]  sim2.air\n   1  Fuselage/Vert. Stabilizers   0xAC  Red (05)\n";
  // Number, label, offset and file must all agree with the catalogue: part 2 labelled "Wing tank
  // fins" is refused because that label is part 5's, and part 2 at 0xA8 because its byte is at
  // 0xAE. A colour's label and code must agree as well, so "Red (06)" fails since 06 is Green. The
  // missing and short files show that the aircraft files are examined during this check, before
  // any change.
  const Case cases[] = {
      {"hello", {"3: \"hello\" is not the number of an aircraft or a part"}},
      {"\x1b[2J", {"3: \"\\e[2J\" is not the number of an aircraft or a part"}},
      {"   2  Wings  Red (05)", {"3: a part line is NUMBER LABEL OFFSET COLOUR, as --list prints it"}},
      {"   2  0xAE  red", {"3: a part line is NUMBER LABEL OFFSET COLOUR, as --list prints it"}},
      {"   2  Wings  0xAE", {"3: a part line is NUMBER LABEL OFFSET COLOUR, as --list prints it"}},
      {"7  DC-9", {"3: an aircraft line is NUMBER LABEL FILE, as --list prints it"}},
      {"9  Boeing  sim9.air", {"3: no aircraft 9; the aircraft are 1 to 8"}},
      {"5  LearJet [FS5.0a]  sim2.air", {"3: aircraft 5 is LearJet [FS5.0 ], not \"LearJet [FS5.0a]\""}},
      {"5  LearJet [FS5.0 ]  sim3.air", {"3: LearJet [FS5.0 ] is in sim2.air, not \"sim3.air\""}},
      {"2  Sailplane  sim3.air",
       {"3: sim3.air: file not found"},
       [](Directory& d) { d.aircraft.files.erase("SIM3.AIR"); }},
      {"2  Sailplane  sim3.air\n   2  Canopy  0xA8  red",
       {"4: sim3.air: address outside the file"},
       [](Directory& d) { d.aircraft.Put("SIM3.AIR", AircraftBytes(0xA8)); }},
      {"   6  Wings  0xAE  red", {"3: no part 6 of LearJet [FS5.0a]; its parts are 1 to 5"}},
      {"   2  Wing tank fins  0xAE  red",
       {"3: part 2 of LearJet [FS5.0a] is Wings/Hor. stab's/Eng. mnts, not \"Wing tank fins\""}},
      {"   2  Wings  0xA8  red", {"3: part 2 of LearJet [FS5.0a] is at 0xAE, not 0xA8"}},
      {"   2  Wings  0xAE  purple", {"3: no colour \"purple\""}},
      {"   2  Wings  0xAE  10", {"3: colour \"10\" may be Brown (0a) or Lime (10)"}},
      {"   2  Wings  0xAE  Red (06)", {"3: \"Red (06)\": 06 is Green"}},
      {"   2  Wings  0xAE  Red (13)", {"3: no colour \"Red (13)\""}},
      {"   2  Wings  0xAE  code 0x1", {"3: no colour \"code 0x1\""}},
      {"   2  Wings  0xAE  code 0x13, in the menu", {"3: no colour \"code 0x13, in the menu\""}},
      // A part listed twice with two colours, and a byte that two entries share.
      {"   1  Fuselage  0xAC  blue", {"3: line 2 gives sim2.air 0xAC another colour"}},
      {"5  LearJet [FS5.0 ]  sim2.air\n   4  Racing stripe  0xAC  Blue (07)",
       {"4: line 2 gives sim2.air 0xAC another colour"}},
      // The part lines under a bad aircraft line are not told again.
      {"9  Boeing  sim9.air\n   1  Wings  0xA6  red\n   7  x  0xA6  red",
       {"3: no aircraft 9; the aircraft are 1 to 8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Directory directory;
    if (c.arrange) c.arrange(directory);
    // Copied after arrange, since some cases remove or shorten a file on purpose.
    const auto before = directory.aircraft.files;
    directory.standard_input = sound + c.lines + "\n";
    std::vector<std::string> told = c.told;
    const Directory::Result result = directory.Run({"--apply", "-"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Each case has exactly one line that is told. The part lines under the unknown aircraft 9 are
    // neither told nor counted, so that case ends with "1 bad line" as well.
    EXPECT_EQ(result.errors, Refused(told) + "tintbay: standard input: nothing changed, for 1 bad line\n");
    EXPECT_EQ(directory.aircraft.files, before);
    ExpectNothingWritten(directory);
  }

  // A part line with no aircraft line before it; and more bad lines than are told.
  Directory directory;
  directory.standard_input = "   1  Fuselage  0xA6  red\n";
  EXPECT_EQ(directory.Run({"--apply", "-"}),
            (Directory::Result{2, "",
                               Refused({"1: a part line before any aircraft line"}) +
                                   "tintbay: standard input: nothing changed, for 1 bad line\n"}));
  directory.standard_input = sound;
  std::vector<std::string> told;
  // Adds 12 bad lines, numbered 3 to 14. Those up to 12 are the ten that are told, while the
  // closing line still gives the full count of 12.
  for (int line = 3; line <= 14; ++line) {
    directory.standard_input += "   2  Wings  0xAE  purple\n";
    if (line <= 12) told.push_back(std::to_string(line) + ": no colour \"purple\"");
  }
  EXPECT_EQ(
      directory.Run({"--apply", "-"}),
      (Directory::Result{2, "",
                         Refused(told) + "tintbay: standard input: nothing changed, for 12 bad lines (the "
                                         "first 10 told)\n"}));
  ExpectNothingWritten(directory);
}

// Separates what cannot be read from what makes no sense: a missing file, a failing input or an
// input that is too large gives status 1, whereas a livery that was read but names no part gives
// 2, like a bad line.
TEST(ApplyTest, TheLiveryFileAndWhatCannotBeRead) {
  Directory directory;
  const std::string livery = "1  Sopwith  sim4.air\n   1  Top 1/2 engine cowling  0xA8  White (04)\n";
  directory.aircraft.Put("My Livery.txt", livery);
  // The livery is found as "my livery.txt" although it is stored as "My Livery.txt", in the same
  // fake that holds the aircraft files.
  EXPECT_EQ(
      directory.Run({"--apply", "my livery.txt"}),
      (Directory::Result{
          0,
          "Sopwith, part 1 Top 1/2 engine cowling, sim4.air 0xA8: Orange (08) -> White (04)\n1 of 1 part "
          "changed, in 1 file\n",
          ""}));
  EXPECT_EQ(directory.Run({"--apply", "gone.txt"}),
            (Directory::Result{1, "", "tintbay: gone.txt: file not found\n"}));
  directory.aircraft.Put("empty.txt", "");
  directory.aircraft.Put("comments.txt", "# nothing yet\n\n");
  for (const char* name : {"empty.txt", "comments.txt"}) {
    EXPECT_EQ(directory.Run({"--apply", name}),
              (Directory::Result{2, "",
                                 "tintbay: " + std::string(name) +
                                     ": no part in it; --apply takes what tintbay --list prints\n"}));
  }

  // The standard input: one that fails, and one larger than any file that is loaded.
  directory.standard_input_fails = true;
  EXPECT_EQ(directory.Run({"--apply", "-"}),
            (Directory::Result{1, "", "tintbay: standard input: file cannot be read\n"}));
  directory.standard_input_fails = false;
  // One blank more than the largest size that is loaded. The input holds nothing else, so the size
  // must be refused first; otherwise the message would be that there is no part in it.
  directory.standard_input_filler = platform::kMaxFileSize + 1;
  EXPECT_EQ(directory.Run({"--apply", "-"}),
            (Directory::Result{1, "", "tintbay: standard input: file is too large\n"}));
}

// The read-only file is the second of three, so the third change proves that a failed job does not
// stop those after it. The status is 1 although two files were changed, and the failure goes to
// the error output while the totals stay on the standard output.
TEST(ApplyTest, AFileThatIsNotChangedIsToldAndTheOthersAreChanged) {
  Directory directory;
  directory.aircraft.write_errors["SIM2.AIR"] = FileError::ReadOnly;
  directory.standard_input =
      "1  Sopwith  sim4.air\n   1  Top 1/2 engine cowling  0xA8  White (04)\n"
      "6  LearJet [FS5.0a]  sim2.air\n   2  Wings/Hor. stab's/Eng. mnts  0xAE  Red (05)\n"
      "8  DC-9    [FS5.0a]  dc9simul.air\n   1  Fuselage  0xA6  Red (05)\n";
  const std::string sim2 = directory.aircraft.Text("SIM2.AIR");
  const Directory::Result result = directory.Run({"--apply", "-"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "tintbay: sim2.air not changed: file is read-only\n");
  EXPECT_EQ(result.out,
            "Sopwith, part 1 Top 1/2 engine cowling, sim4.air 0xA8: Orange (08) -> White (04)\n"
            "DC-9    [FS5.0a], part 1 Fuselage, dc9simul.air 0xA6: Green (06) -> Red (05)\n"
            "2 of 3 parts changed, in 2 files; 1 not changed\n");
  EXPECT_EQ(directory.aircraft.Text("SIM2.AIR"), sim2);
  EXPECT_EQ(directory.aircraft.Text("SIM4.AIR")[0xA8], '\x04');
  EXPECT_FALSE(directory.files.files.contains("d.exe"));
  EXPECT_FALSE(directory.files.files.contains("ff"));
}

// Unlike a file that cannot be written, a signal ends the whole run. The change already made is
// reported, no totals follow, the error output stays empty and the status is 128 + 15 = 143.
TEST(ApplyTest, ASignalDuringAJobEndsTheChangesWithTheFilesAsTheyAre) {
  Directory directory;
  directory.interpreter.on_run = [&directory](std::string_view line) {
    // Thrown in place of the patcher's run, so Play never touches sim2.air; the job for sim4.air
    // has gone through by then.
    if (line.starts_with("d.exe sim2.air")) throw platform::TerminationRequest{15};
    return directory.Play(line);
  };
  directory.standard_input =
      "1  Sopwith  sim4.air\n   1  Top 1/2 engine cowling  0xA8  White (04)\n"
      "6  LearJet [FS5.0a]  sim2.air\n   2  Wings/Hor. stab's/Eng. mnts  0xAE  Red (05)\n";
  const std::string sim2 = directory.aircraft.Text("SIM2.AIR");
  EXPECT_EQ(directory.Run({"--apply", "-"}),
            (Directory::Result{
                128 + 15,
                "Sopwith, part 1 Top 1/2 engine cowling, sim4.air 0xA8: Orange (08) -> White (04)\n", ""}));
  EXPECT_EQ(directory.aircraft.Text("SIM2.AIR"), sim2);
  EXPECT_FALSE(directory.files.files.contains("d.exe"));
  EXPECT_FALSE(directory.files.files.contains("ff"));
}

// Reading the standard input can take as long as its writer needs, so it has to be finished before
// the lock is taken. The order of the two events is what this test pins down; a livery read while
// the lock is held would reverse them.
TEST(ApplyTest, TheStandardInputIsReadWholeBeforeTheLockAndHasItsLimits) {
  Directory directory;
  directory.standard_input = "1  Sopwith  sim4.air\n   1  Top 1/2 engine cowling  0xA8  White (04)\n";
  EXPECT_EQ(directory.Run({"--apply", "-"}).status, 0);
  EXPECT_EQ(directory.events, (std::vector<std::string>{"input read", "lock"}));

  // Another tintbay here: the frame tells, and nothing is changed.
  directory.events.clear();
  directory.busy = true;
  directory.standard_input = "1  Sopwith  sim4.air\n   1  Top 1/2 engine cowling  0xA8  Red (05)\n";
  directory.interpreter.command_lines.clear();
  // With the lock refused, RunRequest returns 1 and prints nothing itself. The byte checked below
  // is still 04 from the first run, not the Red asked for here.
  EXPECT_EQ(directory.Run({"--apply", "-"}), (Directory::Result{1, "", ""}));
  EXPECT_EQ(directory.events, (std::vector<std::string>{"input read", "lock refused"}));
  EXPECT_TRUE(directory.interpreter.command_lines.empty());
  EXPECT_EQ(directory.aircraft.Text("SIM4.AIR")[0xA8], '\x04');
}

// --- the command line and its texts -------------------------------------------

TEST(CommandLineTest, OptionsAndRefusals) {
  Directory directory;
  const Directory::Result help = directory.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(directory.Run({"-h"}).out, help.out);
  // Several of these pieces contain line ends or columns of blanks, so they fix the layout of the
  // help as well as its wording. A line of the help that is wrapped anew may need its piece
  // changed here.
  for (const char* word :
       {"--list [AIRCRAFT]", "--set AIRCRAFT PART COLOUR", "tintbay --set \"learjet [fs5.0a]\" 2 red",
        "tintbay -h | --help | -V | --version\n", "\n  -h, --help          show this text\n",
        "patcher tintbay.ovl beside them or the one installed with tintbay.\n",
        "needs a terminal of at least 80x25", "(F10, the end of --set or --apply, a signal)", "Exit status",
        "tintbay --apply FILE\n", "tintbay --list > livery.txt",
        "line in a livery, 128+N when signal N ended it.\n", "d.exe", " ff ", "F10"}) {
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
  // A label with a blank that is not quoted arrives as two arguments, and the message names the
  // second, "[fs5.0a]". "-h x" is refused because help stands alone, and "/?" because these are
  // the POSIX words.
  for (const Wrong& c : {
           Wrong{{"--bogus"}, "tintbay: unknown argument (--bogus; try tintbay --help)\n"},
           Wrong{{"-h", "x"}, "tintbay: unknown argument (-h; try tintbay --help)\n"},
           Wrong{{"--list", "1", "2"},
                 "tintbay: extra argument after --list AIRCRAFT (2; try tintbay --help)\n"},
           Wrong{{"--list", "learjet", "[fs5.0a]"},
                 "tintbay: extra argument after --list AIRCRAFT ([fs5.0a]; try tintbay --help)\n"},
           Wrong{{"/?"}, "tintbay: unknown argument (/?; try tintbay --help)\n"},
           Wrong{{"--set", "1", "2"}, "tintbay: --set takes AIRCRAFT PART COLOUR (try tintbay --help)\n"},
           Wrong{{"--apply"},
                 "tintbay: --apply takes FILE, or - for the standard input (try tintbay --help)\n"},
           Wrong{{"--apply", "a", "b"},
                 "tintbay: --apply takes FILE, or - for the standard input (try tintbay --help)\n"},
       }) {
    EXPECT_EQ(directory.Run(c.arguments), (Directory::Result{2, "", c.errors}));
  }
  // Just the parsing is checked: an empty command line asks for the menus.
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
  // The words of the other system must be absent from the whole help text, so a new sentence in
  // the help that says "terminal" or "directory" on Windows fails here.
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
  // Escape is shown as \e and other control bytes as \x with two hex digits, while sound UTF-8
  // passes unchanged. Bytes that are no valid UTF-8 are shown one by one: cut short, overlong (c0
  // af), a surrogate (ed a0 80) or beyond the last code point (f4 90 80 80). The second text needs
  // its length of 8, because it contains a zero byte that would otherwise end it.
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
    // The printer collects its output, so the text is there to compare once it has been flushed.
    printer.Echo(c.text).Flush();
    EXPECT_EQ(output.text, c.shown);
  }
  Directory directory;
  EXPECT_EQ(directory.Run({"--bogus\x1b[2J"}).errors,
            "tintbay: unknown argument (--bogus\\e[2J; try tintbay --help)\n");
  // The same rule is checked through a whole command: the name given to --set comes back inside
  // the refusal, and no raw escape byte may be left in any of it.
  const Directory::Result set = directory.Run({"--set", "\x1b]0;x\x07", "2", "red"});
  EXPECT_EQ(set.status, 2);
  EXPECT_TRUE(set.errors.starts_with("tintbay: no aircraft \"\\e]0;x\\x07\"; the choices are:\n"))
      << set.errors;
  EXPECT_EQ(set.errors.find('\x1b'), std::string::npos);
}

// Where the printer's buffer ends inside a character of UTF-8, the character goes
// whole into the next write: a console would show each half as a character.
TEST(CommandLineTest, APrinterNeverCutsACharacterBetweenTwoWrites) {
  // Keeps each write as a string of its own. In the joined text a character cut between two writes
  // would look whole again.
  struct Writes final : platform::OutputStream {
    bool Write(base::Text bytes) override {
      writes.emplace_back(bytes);
      return true;
    }
    std::vector<std::string> writes;
  };
  constexpr std::size_t kEnd = print::Printer::kBufferSize;
  // The euro sign takes three bytes. After kEnd - 3 letters it just fits into the buffer, after
  // kEnd - 2 or kEnd - 1 it would straddle the end, after kEnd it starts a new buffer, and 2 *
  // kEnd - 1 puts the same problem at the end of the second one.
  for (const std::size_t before : {kEnd - 3, kEnd - 2, kEnd - 1, kEnd, 2 * kEnd - 1}) {
    SCOPED_TRACE(before);
    Writes out;
    const std::string text = std::string(before, 'a') + "\xe2\x82\xac" + "b";
    print::Printer(out).Text(text).Flush();
    std::string joined;
    for (const std::string& bytes : out.writes) {
      // The bytes inside a UTF-8 character have the form 10xxxxxx, so a write whose first byte
      // gives 0x80 under the mask 0xC0 begins in the middle of one.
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
  // When --set cannot print its report, the same line goes to the error output behind "changed:",
  // so the user still learns that the file is different now.
  const std::string changed =
      "tintbay: changed: Sopwith, part 1 Top 1/2 engine cowling, sim4.air 0xA8: Orange (08) -> Red (05)\n"
      "tintbay: output cannot be written\n";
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
  // Both kinds of output are tried, because with swatches the text may fail at another point than
  // without, and the message must still be the same and appear once.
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
    // Here the output itself works and just the samples fail. The two cases taken are --list and
    // --set, the ones that print colours, and they must end exactly as they do with a broken
    // output.
    directory.swatches_fail = true;
    const Directory::Result result = directory.Run(c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, c.errors);
  }
}

}  // namespace
}  // namespace cli
