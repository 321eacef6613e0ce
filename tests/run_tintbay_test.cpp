// The program's entry over a backend of fakes: what it takes from the backend
// and when, in one list with what it reports and keeps on screen, for the
// options, the menus, the refusals at start and the failures.
#include "entry/run_tintbay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fake_streams.hpp"
#include "platform/fakes/fakes.hpp"
#include "program_harness.hpp"

namespace {

using Events = std::vector<std::string>;

// Writes what it is given into the list of events.
class LoggedOutput final : public platform::OutputStream {
 public:
  explicit LoggedOutput(Events& events) : events_(events) {}
  // Each call becomes one entry, so the expected lists also pin that a message, prefix and newline
  // included, arrives in a single write. The result is true, so the caller sees no failed write.
  bool Write(base::Text bytes) override {
    events_.push_back("error: " + std::string(bytes));
    return true;
  }

 private:
  // Refers to the list in Fakes, which has to outlive this object.
  Events& events_;
};

// Plays `text`, and logs when it has been read to its end.
class LoggedInput final : public platform::InputStream {
 public:
  explicit LoggedInput(Events& events) : events_(events) {}
  // Copies as much of the unread rest as fits and returns the count; 0 stands for the end. A text
  // of 100 characters read through a buffer of 64 gives 64, 36, then 0, and the log entry comes
  // with that 0. Another read at the end would log again, so one "input read" in an expected list
  // also means that the reader stopped at the first 0.
  std::ptrdiff_t Read(base::Span<char> buffer) override {
    const std::size_t count = std::min(buffer.size(), text.size() - at_);
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at_), count, buffer.begin());
    at_ += count;
    if (count == 0) events_.emplace_back("input read");
    return static_cast<std::ptrdiff_t>(count);
  }

  // Set by a test before the run. Reading moves at_ and leaves the text whole, so it can be
  // compared or reused afterwards.
  std::string text;

 private:
  Events& events_;
  std::size_t at_ = 0;
};

// Logs `taken` when made and `given_back` when it ends.
class LoggedGuard final : public entry::Guard {
 public:
  LoggedGuard(Events& events, std::string taken, std::string given_back)
      : events_(events), given_back_(std::move(given_back)) {
    events_.push_back(std::move(taken));
  }
  // Because the entry is written on destruction, its place in the list shows when the holder let
  // go, also when an exception unwinds the stack.
  ~LoggedGuard() override { events_.push_back(given_back_); }
  // A copy would log the giving back a second time for one taking.
  LoggedGuard(const LoggedGuard&) = delete;
  LoggedGuard& operator=(const LoggedGuard&) = delete;

 private:
  Events& events_;
  std::string given_back_;
};

// The state that the backend lends out. The list of events comes first because the input and the
// error output below keep references to it: it is built before them and destroyed after them.
struct Fakes {
  Events events;
  platform::fake::FakeFileSystem files;
  platform::fake::FakeByteFiles byte_files;
  platform::fake::FakeCommandInterpreter interpreter;
  LoggedInput input{events};
  platform::fake::FakeOutput output;
  LoggedOutput error_output{events};
  platform::fake::FakeDisplay display;
  platform::fake::FakeKeyboard keyboard;
};

constexpr std::string_view kHelpOptions[] = {"--help"};
constexpr cli::SystemWords kWords{kHelpOptions,     "",       "a signal", "",
                                  "See the fakes.", "--help", "terminal", "directory"};

// Fakes has to stay the first base: bases are built in the order they are listed, so the files,
// the interpreter and the streams exist before Backend's constructor is handed them.
class FakeBackend final : public Fakes, public entry::Backend {
 public:
  // Its interpreter takes the start-up copy for done and runs the patcher's core
  // on the byte files, unless a test plays it otherwise.
  FakeBackend() : Backend({files, byte_files, interpreter, input, output, error_output}, kWords) {
    interpreter.on_run = [this](std::string_view line) {
      if (line.starts_with("Copy")) return platform::CommandOutcome{};
      return testing_support::PlayThePatcher(line, files, byte_files);
    };
  }

  // A null guard is the refusal. It is logged as well, so a test can tell a lock that was refused
  // from one that was never asked for.
  std::unique_ptr<entry::Guard> LockDirectory() override {
    if (busy) {
      events.emplace_back("lock refused");
      return nullptr;
    }
    return std::make_unique<LoggedGuard>(events, "lock", "unlock");
  }
  std::unique_ptr<entry::Guard> WatchTermination() override {
    return std::make_unique<LoggedGuard>(events, "watch", "unwatch");
  }
  std::string InstalledPatcher() override { return installed; }
  // The question is logged before the answer is chosen, so a test sees that it was asked even
  // where the answer is null, meaning no colours.
  std::unique_ptr<platform::Swatches> OutputSwatches() override {
    events.emplace_back("colours asked");
    if (!shows_colours) return nullptr;
    return std::make_unique<platform::fake::FakeSwatches>(output);
  }
  std::string WhyNoTerminal() override { return no_terminal; }
  // An empty answer means that the stack is large enough. The need is recorded before the
  // comparison, so a refused run leaves it too. The figures in the refusal are fixed text and do
  // not follow the need.
  std::string WhyTooLittleStack(std::size_t need) override {
    needs.push_back(need);
    return stack_room < need ? "limit 24 KiB, 64 KiB needed" : "";
  }
  // The refusal is thrown before the guard is made, so a refused terminal leaves neither
  // "terminal" nor "terminal given back" in the list.
  entry::TakenTerminal TakeTerminal() override {
    if (!refusal.empty()) throw platform::TerminalRefused(refusal);
    return {std::make_unique<LoggedGuard>(events, "terminal", "terminal given back"), display, keyboard,
            note};
  }
  void KeepReportOnScreen() override { events.emplace_back("kept on screen"); }

  // The defaults describe a backend that refuses nothing: an empty string here means no installed
  // patcher, no objection or no note. A test changes what it needs before it calls RunOn.
  bool busy = false;
  std::string installed;
  bool shows_colours = false;
  std::string no_terminal;
  std::string refusal;
  std::string note;
  // 1 GiB, far above the need, so that the stack stands in the way only where a test lowers this.
  std::size_t stack_room = std::size_t{1} << 30;
  std::vector<std::size_t> needs;  ///< of the stack, as the frame asked
};

// The arguments come without the program's name; an empty list opens the menus.
int RunOn(FakeBackend& backend, std::vector<std::string_view> arguments) {
  return entry::RunTintbay(arguments, backend);
}

TEST(RunTintbayTest, TheOptionsTakeNoTerminalAndSetHoldsTheLockAndTheWatch) {
  FakeBackend help;
  EXPECT_EQ(RunOn(help, {"--help"}), 0);
  EXPECT_TRUE(help.output.text.starts_with("Usage: tintbay\n"));
  // An empty list proves several things at once: no colours asked, no lock, no watch, and nothing
  // written to the error output.
  EXPECT_EQ(help.events, Events{});

  FakeBackend set;
  set.byte_files.Put("SIM4.AIR", std::string(512, '\0'));
  EXPECT_EQ(RunOn(set, {"--set", "1", "1", "red"}), 0) << set.output.text;
  // The guards go in the reverse order of their taking, so the watch on termination covers a span
  // that lies wholly inside the lock.
  EXPECT_EQ(set.events, (Events{"colours asked", "lock", "watch", "unwatch", "unlock"}));
  EXPECT_EQ(set.interpreter.command_lines.size(), 2u) << "the copy and the patcher";

  FakeBackend busy;
  busy.busy = true;
  // The refused lock ends the run with status 1 before the watch is taken, so neither "watch" nor
  // "unlock" may appear.
  EXPECT_EQ(RunOn(busy, {"--set", "1", "1", "red"}), 1);
  EXPECT_EQ(busy.events,
            (Events{"colours asked", "lock refused",
                    "error: tintbay: another tintbay is running in this directory\n", "kept on screen"}));
  EXPECT_TRUE(busy.interpreter.command_lines.empty());

  FakeBackend wrong;
  // A wrong argument has a status of its own, 2, and is refused before the colours or the lock are
  // asked for.
  EXPECT_EQ(RunOn(wrong, {"--bogus"}), 2);
  EXPECT_EQ(wrong.events,
            (Events{"error: tintbay: unknown argument (--bogus; try tintbay --help)\n", "kept on screen"}));
}

// A livery on the standard input is read whole before the lock and the watch are
// taken: until its end comes, a Ctrl+C must end the program as anywhere.
TEST(RunTintbayTest, ApplyReadsItsLiveryBeforeItHoldsTheLockAndTheWatch) {
  FakeBackend apply;
  apply.byte_files.Put("SIM4.AIR", std::string(512, '\0'));
  // A heading with the aircraft and its file, then one part with its offset and colour. The offset
  // 0xA8 is 168, inside the 512 bytes put above.
  apply.input.text = "1  Sopwith  sim4.air\n   1  Top 1/2 engine cowling  0xA8  Red (05)\n";
  EXPECT_EQ(RunOn(apply, {"--apply", "-"}), 0) << apply.output.text;
  EXPECT_EQ(apply.events, (Events{"colours asked", "input read", "lock", "watch", "unwatch", "unlock"}));
  // The byte was 0 before the run, so 5 can only have come from the livery's "Red (05)".
  EXPECT_EQ(apply.byte_files.Text("SIM4.AIR")[0xA8], '\x05');

  FakeBackend busy;
  busy.busy = true;
  busy.byte_files.Put("SIM4.AIR", std::string(512, '\0'));
  // The first run has read this text but not used it up, so the second backend gets the same
  // livery from its start.
  busy.input.text = apply.input.text;
  EXPECT_EQ(RunOn(busy, {"--apply", "-"}), 1);
  EXPECT_EQ(busy.events,
            (Events{"colours asked", "input read", "lock refused",
                    "error: tintbay: another tintbay is running in this directory\n", "kept on screen"}));
  EXPECT_EQ(busy.output.text, "");
  EXPECT_TRUE(busy.interpreter.command_lines.empty());
}

TEST(RunTintbayTest, TheOutputsColoursAreAskedForByListSetAndApplyAlone) {
  FakeBackend list;
  list.shows_colours = true;
  // All bytes hold 5, so the part at 0xA8 is listed as Red (05).
  list.byte_files.Put("SIM4.AIR", std::string(512, '\x05'));
  EXPECT_EQ(RunOn(list, {"--list", "sopwith"}), 0);
  EXPECT_EQ(list.events, Events{"colours asked"});
  EXPECT_NE(list.output.text.find("0xA8  [4] Red (05)\n"), std::string::npos) << list.output.text;

  FakeBackend set;
  set.shows_colours = true;
  set.byte_files.Put("SIM4.AIR", std::string(512, '\x05'));
  EXPECT_EQ(RunOn(set, {"--set", "1", "1", "lime"}), 0);
  EXPECT_EQ(set.output.text,
            "Sopwith, part 1 Top 1/2 engine cowling, sim4.air 0xA8: [4] Red (05) -> [10] Lime (10)\n");

  // The status is left unchecked because it differs: --help gives 0 and --bogus gives 2. The list
  // is searched rather than compared with an empty one, since --bogus logs its error.
  for (const char* option : {"--help", "--version", "--complete", "--bogus"}) {
    FakeBackend other;
    other.shows_colours = true;
    RunOn(other, {option});
    EXPECT_EQ(std::find(other.events.begin(), other.events.end(), "colours asked"), other.events.end())
        << option;
  }
}

TEST(RunTintbayTest, TheMenusRefuseAtStartBeforeTheyTakeWhatComesAfter) {
  struct Case {
    const char* name;
    std::function<void(FakeBackend&)> arrange;
    Events events;
  };
  // Together the cases fix the order at start: the terminal is judged first, then the lock is
  // taken, then the terminal. So the first list has no "lock", and the third shows the lock given
  // back before the error is told.
  const Case cases[] = {
      {"no terminal: nothing is taken",
       [](FakeBackend& b) {
         b.no_terminal = "not a terminal (standard input and output must be a terminal)";
       },
       {"error: tintbay: not a terminal (standard input and output must be a terminal)\n", "kept on screen"}},
      {"another tintbay here: no terminal is taken",
       [](FakeBackend& b) { b.busy = true; },
       {"lock refused", "error: tintbay: another tintbay is running in this directory\n", "kept on screen"}},
      {"the terminal cannot be used",
       [](FakeBackend& b) { b.refusal = "terminal too small (needs 80x25, this one is 70x20)"; },
       {"lock", "unlock", "error: tintbay: terminal too small (needs 80x25, this one is 70x20)\n",
        "kept on screen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBackend backend;
    c.arrange(backend);
    EXPECT_EQ(RunOn(backend, {}), 1);
    EXPECT_EQ(backend.events, c.events);
    EXPECT_TRUE(backend.interpreter.command_lines.empty()) << "nothing copied";
  }
}

// A stack too small for the program is told before anything is taken or run;
// the menus need more of it than the options.
TEST(RunTintbayTest, AStackTooSmallIsToldBeforeAnythingElse) {
  // The same expectations hold for an option and for the menus, which the empty list stands for.
  // For --set this also means that the stack is judged before the colours are asked for.
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{"--set", "1", "1", "red"}, {}}) {
    SCOPED_TRACE(arguments.empty() ? "the menus" : "--set");
    FakeBackend backend;
    // With no room at all, a need of even one byte is refused.
    backend.stack_room = 0;
    backend.byte_files.Put("SIM4.AIR", std::string(512, '\0'));
    EXPECT_EQ(RunOn(backend, arguments), 1);
    EXPECT_EQ(backend.events, (Events{"error: tintbay: Out of memory (stack: limit 24 KiB, 64 KiB needed)\n",
                                      "kept on screen"}));
    EXPECT_TRUE(backend.interpreter.command_lines.empty());
    EXPECT_TRUE(backend.files.writes.empty());
  }
  FakeBackend options;
  FakeBackend menus;
  // The key is typed ahead, because RunOn does not return until the menus end; F10 ends them.
  menus.keyboard.Type(testing_support::keys::kF10);
  EXPECT_EQ(RunOn(options, {"--help"}), 0);
  EXPECT_EQ(RunOn(menus, {}), 0);
  // ASSERT rather than EXPECT: the test has to stop here if a need was not recorded, or the
  // indexing below would read past the end of the vector.
  ASSERT_EQ(options.needs.size(), 1u);
  ASSERT_EQ(menus.needs.size(), 1u);
  EXPECT_LT(options.needs[0], menus.needs[0]);
}

// A report is kept on screen where the terminal closes with the program; a normal
// end and an end from outside are not.
TEST(RunTintbayTest, TheNoteAndAnyReportComeAfterTheTerminalIsGivenBack) {
  // The part that all cases share. The terminal is given back before the lock, and the menus log
  // no "watch" as --set does.
  const Events given_back = {"lock", "terminal", "terminal given back", "unlock"};
  struct Case {
    const char* name;
    // Takes the place of the interpreter's usual answer, so a case decides how the start-up copy
    // ends.
    std::function<platform::CommandOutcome(std::string_view)> copy;
    int status;
    std::vector<std::string> reports;
  };
  // The thrown 42 is no std::exception, so it reaches a report only through a handler that catches
  // everything. The request to end carries signal 15 and gives 128 + 15 = 143, the shells' status
  // for a program ended by that signal, with no report and nothing kept on screen.
  const Case cases[] = {
      {"F10", [](std::string_view) { return platform::CommandOutcome{}; }, 0, {}},
      {"a platform failure",
       [](std::string_view) -> platform::CommandOutcome {
         throw platform::PlatformFailure(platform::Failure::OutOfMemory, "cmd.exe");
       },
       1,
       {"error: tintbay: Out of memory (cmd.exe)\n", "kept on screen"}},
      {"a stray exception",
       [](std::string_view) -> platform::CommandOutcome { throw 42; },
       1,
       {"error: tintbay: Illegal function call (unknown failure)\n", "kept on screen"}},
      {"a request to end",
       [](std::string_view) -> platform::CommandOutcome { throw platform::TerminationRequest{15}; },
       128 + 15,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBackend backend;
    backend.note = "TERM not set; assumed an ANSI terminal";
    backend.interpreter.on_run = c.copy;
    backend.keyboard.Type(testing_support::keys::kF10);
    EXPECT_EQ(RunOn(backend, {}), c.status);
    Events expected = given_back;
    // The note is expected in all cases, ahead of a report. In the F10 case it stands alone: a
    // note by itself does not keep the screen.
    expected.push_back("error: tintbay: TERM not set; assumed an ANSI terminal\n");
    expected.insert(expected.end(), c.reports.begin(), c.reports.end());
    EXPECT_EQ(backend.events, expected);
  }
}

// Whatever the entry tells goes to a terminal: a name from outside in it (TERM, a
// path) is shown, never acted on.
TEST(RunTintbayTest, NamesFromOutsideAreEchoedSoThatNoTerminalActsOnThem) {
  FakeBackend backend;
  backend.note = "unknown terminal type \"\x1b]2;INJ\x07\"; assumed an ANSI terminal";
  backend.interpreter.on_run = [](std::string_view) -> platform::CommandOutcome {
    // The detail mixes an escape character, the byte 0xFF, which is never valid in UTF-8, and the
    // two bytes of a well-formed é. The first two are expected back as \e and \xff, while the é
    // passes unchanged.
    throw platform::PlatformFailure(platform::Failure::IllegalFunctionCall, "/s/\x1b[2J\xff\xc3\xa9", "odd");
  };
  EXPECT_EQ(RunOn(backend, {}), 1);
  EXPECT_EQ(
      backend.events,
      (Events{"lock", "terminal", "terminal given back", "unlock",
              "error: tintbay: unknown terminal type \"\\e]2;INJ\\x07\"; assumed an ANSI terminal\n",
              "error: tintbay: Illegal function call (/s/\\e[2J\\xff\xc3\xa9: odd)\n", "kept on screen"}));
}

// An installed patcher whose path no command line can quote is refused before
// anything runs, for --set as for the menus.
TEST(RunTintbayTest, SetRefusesAnInstalledPathThatCannotBeQuoted) {
  FakeBackend backend;
  backend.installed = "/s/evil\">\"x/libexec/tintbay/tintbay.ovl";
  backend.byte_files.Put("SIM4.AIR", std::string(512, '\0'));
  EXPECT_EQ(RunOn(backend, {"--set", "1", "1", "red"}), 1);
  // Here the error is told while the lock and the watch are still held, and the screen is kept
  // after both are given back.
  EXPECT_EQ(backend.events,
            (Events{"colours asked", "lock", "watch",
                    "error: tintbay: Illegal function call (/s/evil\">\"x/libexec/tintbay/tintbay.ovl: the "
                    "installed patcher's path holds a double quote)\n",
                    "unwatch", "unlock", "kept on screen"}));
  EXPECT_TRUE(backend.interpreter.command_lines.empty());
}

}  // namespace
