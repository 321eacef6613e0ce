// The Windows backends that need no console: what a key event becomes, the
// program's files, the real command interpreter with the real patcher, the
// patcher beside the program, the patcher's write-back, the standard streams, the
// wait for a key on a console of the program's own and the one-program-per-folder
// lock. They run under wine here, with wine's own cmd.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base_support.hpp"
#include "entry/installed_patcher.hpp"
#include "entry/run_tintbay.hpp"
#include "patch/failed_job.hpp"
#include "patch/patch_request.hpp"
#include "platform/backends/win32_console/console_keys.hpp"
#include "platform/backends/win32_console/console_window.hpp"
#include "platform/backends/win32_dos/win32_byte_files.hpp"
#include "platform/backends/win32_dos/win32_command_interpreter.hpp"
#include "platform/backends/win32_dos/win32_file_system.hpp"
#include "platform/backends/win32_system/console_control.hpp"
#include "platform/backends/win32_system/directory_lock.hpp"
#include "platform/backends/win32_system/system_errors.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_streams.hpp"
#include "platform/backends/win32_system/win32_text.hpp"
#include "platform/faces/failure.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fake_streams.hpp"
#include "platform/fakes/fakes.hpp"
#include "platform/pc/pc_keys.hpp"
#include "win32/win32_backend.hpp"
#include "win32_test_support.hpp"

namespace {

using namespace testing_support;
using platform::CharacterKey;
using platform::Failure;
using platform::FileError;
using platform::Key;
using platform::KeyOf;
using platform::PcKey;

// ---- key events -------------------------------------------------------------

KEY_EVENT_RECORD Event(WORD virtual_key, wchar_t character, DWORD state = 0) {
  // A single press without a release. Fields that are not set stay zero, among them the scan code,
  // so the translation is tested on the virtual key, the character and the state flags alone.
  KEY_EVENT_RECORD event{};
  event.bKeyDown = TRUE;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = virtual_key;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = state;
  return event;
}

TEST(ConsoleKeysTest, EachEventBecomesTheKeyAPcGives) {
  struct Case {
    const char* what;
    KEY_EVENT_RECORD event;
    std::optional<Key> key;
  };
  // State flags that are not Shift, Ctrl or Alt, such as ENHANCED_KEY and NUMLOCK_ON, must not
  // change the key. AltGr arrives as left Ctrl with right Alt, so a character typed that way has
  // to win over both modifiers. A character goes through code page 437: é becomes 0x82, while the
  // euro sign has no place there and gives no key.
  const std::vector<Case> cases = {
      {"F1", Event(VK_F1, 0), KeyOf(PcKey::F1)},
      {"Shift+F1", Event(VK_F1, 0, SHIFT_PRESSED), KeyOf(PcKey::F1, platform::kShift)},
      {"Ctrl+F1", Event(VK_F1, 0, LEFT_CTRL_PRESSED), KeyOf(PcKey::F1, platform::kCtrl)},
      {"right Ctrl+F1", Event(VK_F1, 0, RIGHT_CTRL_PRESSED), KeyOf(PcKey::F1, platform::kCtrl)},
      {"Alt+F1", Event(VK_F1, 0, LEFT_ALT_PRESSED), KeyOf(PcKey::F1, platform::kAlt)},
      {"F10", Event(VK_F10, 0), KeyOf(PcKey::F10)},
      {"Shift+F10", Event(VK_F10, 0, SHIFT_PRESSED), KeyOf(PcKey::F10, platform::kShift)},
      {"Ctrl+F10", Event(VK_F10, 0, LEFT_CTRL_PRESSED), KeyOf(PcKey::F10, platform::kCtrl)},
      {"Alt+F10", Event(VK_F10, 0, RIGHT_ALT_PRESSED), KeyOf(PcKey::F10, platform::kAlt)},
      {"Down", Event(VK_DOWN, 0), KeyOf(PcKey::Down)},
      {"grey Up", Event(VK_UP, 0, ENHANCED_KEY), KeyOf(PcKey::Up)},
      {"Num Lock on", Event(VK_UP, 0, NUMLOCK_ON), KeyOf(PcKey::Up)},
      {"typed P", Event('P', L'P', SHIFT_PRESSED), CharacterKey('P')},
      {"typed H", Event('H', L'H', SHIFT_PRESSED | CAPSLOCK_ON), CharacterKey('H')},
      {"typed p", Event('P', L'p'), CharacterKey('p')},
      {"Enter", Event(VK_RETURN, L'\r'), CharacterKey(platform::kEnterCharacter)},
      {"Escape without its character", Event(VK_ESCAPE, 0), CharacterKey(platform::kEscapeCharacter)},
      {"Shift+Tab", Event(VK_TAB, L'\t', SHIFT_PRESSED), platform::ExtendedKey(platform::kShiftTabScanCode)},
      {"Alt+P", Event('P', L'p', LEFT_ALT_PRESSED), platform::AltCharacter('p')},
      {"AltGr+Q typing @", Event('Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), CharacterKey('@')},
      {"e acute in code page 437", Event(0xDE, L'\u00E9'), CharacterKey(0x82)},
      {"a character code page 437 lacks", Event(0xDE, L'\u20AC'), std::nullopt},
      {"Shift alone", Event(VK_SHIFT, 0, SHIFT_PRESSED), std::nullopt},
      {"Caps Lock", Event(VK_CAPITAL, 0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::KeyOfEvent(c.event), c.key) << c.what;
}

// ---- the console's requests to end ----------------------------------------------

int RequestedSignal() {
  try {
    platform::ThrowIfTerminationRequested();
  } catch (const platform::TerminationRequest& request) {
    return request.signal_number;
  }
  return 0;
}

TEST(ConsoleControlTest, CtrlCAndCtrlBreakWakeTheProgramAndReturnAtOnce) {
  for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    // A new object for each event also shows that a request does not outlive its ConsoleControl:
    // the second round starts from 0 again.
    const platform::ConsoleControl control;
    EXPECT_EQ(RequestedSignal(), 0);
    // True tells Windows that the event is dealt with, so the default handler, which would end the
    // process, does not run.
    EXPECT_TRUE(platform::OnConsoleControl(event));
    // A timeout of 0 only asks whether the event is set; OnConsoleControl must have set it before
    // it returned.
    EXPECT_EQ(::WaitForSingleObject(control.wake_event(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(RequestedSignal(), platform::kInterruptSignal);
  }
}

TEST(ConsoleControlTest, AClosedWindowWaitsForTheCleanUpBeforeTheSystemEndsTheProgram) {
  const platform::ConsoleControl control;
  std::atomic<bool> returned{false};
  // The handler has to run on a second thread, as it does under Windows, because for a closed
  // window it blocks until the clean-up is reported. Windows ends the process as soon as that
  // handler returns.
  std::thread handler([&] {
    platform::OnConsoleControl(CTRL_CLOSE_EVENT);
    returned = true;
  });
  // The wake event comes while the handler is still blocked; without it the main program would not
  // know that it has to clean up.
  EXPECT_EQ(::WaitForSingleObject(control.wake_event(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(RequestedSignal(), platform::kTerminateSignal);
  ::Sleep(300);
  // After 300 ms without a report the handler must still be waiting.
  EXPECT_FALSE(returned) << "the handler let the system end the program before the clean-up";
  // This report is what lets the handler return, so the join has to come after it.
  platform::ReportCleanedUp();
  handler.join();
  EXPECT_TRUE(returned);
}

// ---- the program's files -----------------------------------------------------

// Each test in a fresh folder of its own.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  const ScopedTempFolder folder;
  platform::Win32FileSystem files;
};

TEST_F(Win32FileSystemTest, WritesTheWholeFileUnderItsTemporaryAndMovesItIntoPlace) {
  WriteFile("ff", std::string(100, 'x'));
  WriteFile("ff.tintbay-new", "left by a kill");
  EXPECT_EQ(files.WriteTextFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n"), std::nullopt);
  EXPECT_EQ(ReadFile("ff"), "e01ae\r\n05\r\nw\r\nq\r\n");
  EXPECT_FALSE(Exists("ff.tintbay-new"));
}

TEST_F(Win32FileSystemTest, ALinkNamedLikeTheFileIsReplacedNotWrittenThrough) {
  WriteFile("SIM2.AIR", std::string(1024, 'a'));
  ASSERT_TRUE(::CreateHardLinkW(L"ff", L"SIM2.AIR", nullptr));
  EXPECT_EQ(files.WriteTextFile("ff", "q\r\n"), std::nullopt);
  EXPECT_EQ(ReadFile("ff"), "q\r\n");
  EXPECT_EQ(ReadFile("SIM2.AIR"), std::string(1024, 'a'));
}

// What a refusal holds, for comparing it whole.
std::tuple<platform::WriteError, Failure, std::string> Parts(
    const std::optional<platform::WriteRefusal>& refusal) {
  if (!refusal) return {platform::WriteError::CannotWrite, Failure::IllegalFunctionCall, "no refusal"};
  return {refusal->error, refusal->failure, refusal->reason};
}

// What stands in the way is told apart, with the words of the error report and
// the system's reason, and stays as it was: a read-only file, a folder, a file
// that another program holds open.
TEST_F(Win32FileSystemTest, RefusesWhatDosWouldNotWrite) {
  using platform::WriteError;
  const std::string denied = platform::SystemMessage(ERROR_ACCESS_DENIED);
  WriteFile("read-only", "old");
  SetReadOnly("read-only");
  EXPECT_EQ(Parts(files.WriteTextFile("read-only", "q\r\n")),
            std::tuple(WriteError::ReadOnlyFile, Failure::PathFileAccess, denied));
  EXPECT_EQ(ReadFile("read-only"), "old");
  std::filesystem::create_directory("folder");
  EXPECT_EQ(Parts(files.WriteTextFile("folder", "q\r\n")),
            std::tuple(WriteError::NotAFile, Failure::PathFileAccess, denied));

  WriteFile("held", "old");
  const HANDLE held = ::CreateFileW(L"held", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Parts(files.WriteTextFile("held", "q\r\n")),
            std::tuple(WriteError::InUse, Failure::PermissionDenied,
                       platform::SystemMessage(ERROR_SHARING_VIOLATION)));
  ::CloseHandle(held);
  EXPECT_EQ(ReadFile("held"), "old");
  EXPECT_FALSE(Exists("held.tintbay-new"));
  EXPECT_FALSE(files.written().Find("held")) << "not the program's own";
}

TEST_F(Win32FileSystemTest, RemovesAndFindsFilesByTheirDosNames) {
  WriteFile("D.EXE", "MZ");
  WriteFile("kept", "");
  SetReadOnly("kept");
  std::filesystem::create_directory("ff");
  EXPECT_TRUE(files.Present("d.exe"));
  EXPECT_FALSE(files.Present("ff"));
  EXPECT_EQ(files.Remove("d.exe"), platform::RemoveResult::Removed);
  EXPECT_FALSE(Exists("D.EXE"));
  EXPECT_EQ(files.Remove("d.exe"), platform::RemoveResult::NotPresent);
  EXPECT_EQ(files.Remove("kept"), platform::RemoveResult::Refused);
  EXPECT_TRUE(Exists("kept"));
}

// ---- the command interpreter and the patcher ---------------------------------

// The patcher of this build, by its Windows path (wine shows the build tree on Z:).
std::filesystem::path PatcherPath() {
  std::string path = TINTBAY_PATCHER_PATH;
  // wine maps its drive Z: to the root of the Unix file system, so an absolute Unix path needs
  // nothing more than the prefix.
  if (path.starts_with("/")) path = "Z:" + path;
  return std::filesystem::path(path);
}

// Sets an environment entry for the object's lifetime.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const wchar_t* value) : name_(name) {
    // 32768 characters hold the longest value Windows allows together with its terminating null.
    // The returned length leaves the null out, so a length from 32768 up would mean that the value
    // did not fit.
    wchar_t old[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, old, 32768);
    if (length > 0 && length < 32768) old_ = std::wstring(old, length);
    ::SetEnvironmentVariableW(name, value);
  }
  // A null value deletes the entry, which is how a variable that was not there before disappears
  // again.
  ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  // A copy would restore the entry a second time, possibly while the first object still needs its
  // own value in force.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // The pointer is kept and not the text, so the name has to outlive the object, as a string
  // literal does.
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

// The tests name their files without a path, in the helpers and in the command lines alike, and
// both have to mean the temporary folder. It is declared first and so goes last, after the
// interpreter.
class Win32CommandInterpreterTest : public ::testing::Test {
 protected:
  ScopedTempFolder folder;
  platform::Win32CommandInterpreter interpreter;
};

TEST_F(Win32CommandInterpreterTest, CarriesOutItsOwnCopyWithItsRedirection) {
  WriteFile("tintbay.ovl", std::string(5000, 'p'));
  const platform::CommandOutcome outcome = interpreter.Run("Copy tintbay.ovl d.exe >nul");
  EXPECT_TRUE(outcome.succeeded) << outcome.reason;
  EXPECT_EQ(ReadFile("d.exe"), std::string(5000, 'p'));
}

TEST_F(Win32CommandInterpreterTest, RunsThePatcherOnTheFileWithTheScriptAsItsInput) {
  std::filesystem::copy_file(PatcherPath(), "d.exe");
  std::string aircraft(1024, '\x11');
  WriteFile("SIM2.AIR", aircraft);
  // The script enters 05 at address 01AE, writes and quits. Addresses start at 0100, so the byte
  // that changes is at offset AE of the file.
  WriteFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n");
  const platform::CommandOutcome outcome = interpreter.Run("d.exe sim2.air<ff >nul");
  EXPECT_TRUE(outcome.succeeded) << outcome.reason;
  // The expected content is the original with one byte changed, so a stray change or another
  // length fails too.
  aircraft[0xAE] = '\x05';
  EXPECT_EQ(ReadFile("SIM2.AIR"), aircraft);
}

TEST_F(Win32CommandInterpreterTest, AFailedRunTellsWhy) {
  WriteFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n");
  // Nothing to copy, no patcher: their names, not the interpreter's words for them.
  EXPECT_EQ(interpreter.Run("Copy tintbay.ovl d.exe >nul").reason, "tintbay.ovl not found here");
  EXPECT_EQ(interpreter.Run("Copy \"C:\\no such\\tintbay.ovl\" d.exe >nul").reason, "tintbay.ovl not found");
  EXPECT_EQ(interpreter.Run("d.exe sim2.air<ff >nul").reason, "d.exe not found");
  // The last line the patcher wrote to its standard error.
  std::filesystem::copy_file(PatcherPath(), "d.exe");
  const platform::CommandOutcome missing = interpreter.Run("d.exe sim2.air<ff >nul");
  EXPECT_FALSE(missing.succeeded);
  EXPECT_EQ(missing.reason, "d.exe: sim2.air: file not found");
  // Nothing on standard error: the exit status, which the interpreter passes on.
  const platform::CommandOutcome ended = interpreter.Run("exit 3");
  EXPECT_EQ(ended.reason, "exit ended: status 3");
  EXPECT_EQ(ended.exit_status, 3);
}

// A file put in the place of the script after the job wrote it is never run; the
// script that was written runs, and is held until the interpreter has ended, so
// that nothing replaces it in between.
TEST_F(Win32CommandInterpreterTest, OnlyTheScriptTheJobWroteIsRead) {
  std::filesystem::copy_file(PatcherPath(), "d.exe");
  const std::string aircraft(1024, '\x11');
  WriteFile("SIM2.AIR", aircraft);
  platform::Win32FileSystem files;
  platform::Win32CommandInterpreter checking(&files);
  ASSERT_EQ(files.WriteTextFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n"), std::nullopt);
  WriteFile("foreign", "e01a6\r\n00\r\nw\r\nq\r\n");  // another part's byte
  ASSERT_TRUE(::MoveFileExW(L"foreign", L"ff", MOVEFILE_REPLACE_EXISTING));
  const platform::CommandOutcome replaced = checking.Run("d.exe sim2.air<ff >nul");
  EXPECT_FALSE(replaced.succeeded);
  EXPECT_EQ(replaced.reason, "ff was replaced meanwhile");
  EXPECT_EQ(ReadFile("SIM2.AIR"), aircraft) << "no byte written";

  // The script written runs, held: another file cannot be moved over it meanwhile.
  ASSERT_EQ(files.WriteTextFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n"), std::nullopt);
  WriteFile("foreign", "e01a6\r\n00\r\nw\r\nq\r\n");
  checking.Run("d.exe sim2.air<ff >nul & move /y foreign ff");
  std::string changed = aircraft;
  changed[0xAE] = '\x05';
  EXPECT_EQ(ReadFile("SIM2.AIR"), changed);
  EXPECT_EQ(ReadFile("ff"), "e01ae\r\n05\r\nw\r\nq\r\n") << "not replaced while held";
}

TEST_F(Win32CommandInterpreterTest, RefusesALineOver124CharactersAndAMissingInterpreter) {
  // Turns the exception for a line that could not be run at all into a value. A line that runs
  // gives nullopt, whatever its outcome.
  auto failure_of = [&](const std::string& line) -> std::optional<Failure> {
    try {
      interpreter.Run(line);
    } catch (const platform::PlatformFailure& failure) {
      return failure.failure();
    }
    return std::nullopt;
  };
  // "rem " is 4 characters, so 120 more make 124, the longest line accepted, and 121 make 125, the
  // first one refused.
  EXPECT_EQ(failure_of("rem " + std::string(120, 'x')), std::nullopt);
  EXPECT_EQ(failure_of("rem " + std::string(121, 'x')), Failure::IllegalFunctionCall);

  // Removes COMSPEC until the end of the test, so the checks that need a working interpreter stand
  // above it. The path falls back to \COMMAND.COM, and running a line with it fails like a line
  // that is too long.
  const ScopedEnvironment no_comspec(L"COMSPEC", nullptr);
  EXPECT_EQ(platform::InterpreterPath(), L"\\COMMAND.COM");
  EXPECT_EQ(failure_of("Copy tintbay.ovl d.exe >nul"), Failure::IllegalFunctionCall);
}

// ---- the patcher beside the program ---------------------------------------------

TEST(InstalledPatcherTest, IsTheOneBesideTheProgramAndTheStartUpCopyTakesIt) {
  const ScopedTempFolder folder;
  std::filesystem::create_directories("my tools");
  // A folder with the patcher's name, to show that the name alone is not enough.
  std::filesystem::create_directories("elsewhere\\tintbay.ovl");
  const std::string program = (folder.path() / "my tools" / "tintbay.exe").string();
  // An empty path stands for no patcher beside the program.
  EXPECT_EQ(entry::InstalledPatcherOf(program), "") << "none beside it";
  WriteFile("my tools\\tintbay.ovl", "the patcher");
  const std::string patcher = (folder.path() / "my tools" / "tintbay.ovl").string();
  EXPECT_EQ(entry::InstalledPatcherOf(program), patcher);
  EXPECT_EQ(entry::InstalledPatcherOf((folder.path() / "elsewhere" / "tintbay.exe").string()), "")
      << "a folder is no patcher";

  // A folder with no patcher of its own: the start-up copy takes the one beside
  // the program through cmd.exe, blanks in its path and all.
  std::filesystem::create_directory("simulator");
  // From here on the current folder is simulator, which holds no patcher, so the command has to
  // name the one beside the program. Its path contains a blank and has to reach cmd.exe quoted.
  std::filesystem::current_path("simulator");
  platform::Win32FileSystem files;
  platform::Win32CommandInterpreter interpreter;
  const platform::CommandOutcome copied = interpreter.Run(patch::InstallCommand(files, patcher));
  EXPECT_TRUE(copied.succeeded) << copied.reason;
  // The name is relative, so the copy must have landed in simulator.
  EXPECT_EQ(ReadFile("d.exe"), "the patcher");
}

// ---- the patcher's files -------------------------------------------------------

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Each test in a fresh folder of its own.
class Win32ByteFilesTest : public ::testing::Test {
 protected:
  const ScopedTempFolder folder;
  platform::Win32ByteFiles files;
};

TEST_F(Win32ByteFilesTest, LoadsOnlyARegularFileThatIsNotEmpty) {
  WriteFile("SIM4.AIR", "abc");
  WriteFile("empty", "");
  std::filesystem::create_directory("folder");
  const platform::LoadedFile loaded = files.Load("sim4.air");
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_EQ(loaded.bytes, Bytes("abc"));
  EXPECT_EQ(files.Load("missing").error, FileError::NotFound);
  EXPECT_EQ(files.Load("empty").error, FileError::Empty);
  EXPECT_EQ(files.Load("folder").error, FileError::NotAFile);
  EXPECT_EQ(files.Load("nul").error, FileError::NotAFile);
}

TEST_F(Win32ByteFilesTest, AChangeWithinOneSectorIsWrittenInPlace) {
  WriteFile("SIM2.AIR", std::string(1024, 'a'));
  ASSERT_TRUE(::CreateHardLinkW(L"link", L"SIM2.AIR", nullptr));
  platform::LoadedFile loaded = files.Load("sim2.air");
  std::vector<std::uint8_t> changed = testing_support::StdVector(loaded.bytes);
  changed[0xAE] = 5;
  EXPECT_EQ(files.WriteBack(loaded, changed), std::nullopt);
  std::string expected(1024, 'a');
  expected[0xAE] = 5;
  EXPECT_EQ(ReadFile("SIM2.AIR"), expected);
  EXPECT_EQ(ReadFile("link"), expected) << "the same file, not a copy";
}

TEST_F(Win32ByteFilesTest, ALargerChangeReplacesTheFileWithACompleteCopy) {
  WriteFile("SIM2.AIR", std::string(2048, 'a'));
  ASSERT_TRUE(::CreateHardLinkW(L"link", L"SIM2.AIR", nullptr));
  platform::LoadedFile loaded = files.Load("SIM2.AIR");
  const std::vector<std::uint8_t> changed = Bytes(std::string(2048, 'b'));
  EXPECT_EQ(files.WriteBack(loaded, changed), std::nullopt);
  EXPECT_EQ(ReadFile("SIM2.AIR"), std::string(2048, 'b'));
  EXPECT_EQ(ReadFile("link"), std::string(2048, 'a')) << "a new file moved over the name";
  EXPECT_FALSE(Exists("SIM2.AIR.tintbay-new"));
}

TEST_F(Win32ByteFilesTest, RefusesAReadOnlyFileWhetherOrNotAByteWouldChange) {
  WriteFile("SIM2.AIR", std::string(1024, 'a'));
  platform::LoadedFile loaded = files.Load("SIM2.AIR");
  std::vector<std::uint8_t> changed = testing_support::StdVector(loaded.bytes);
  changed[0xAE] = 5;
  SetReadOnly("SIM2.AIR");
  EXPECT_EQ(files.WriteBack(loaded, changed), FileError::ReadOnly);
  EXPECT_EQ(files.WriteBack(loaded, loaded.bytes), FileError::ReadOnly) << "nothing would change";
  ::SetFileAttributesW(L"SIM2.AIR", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile("SIM2.AIR"), std::string(1024, 'a'));
}

// Another program changes the file between the load and the write back: its
// change stays and the write back is refused, in place and by a whole copy alike;
// the whole copy compares the bytes first, so a change whose last write time was
// put back is refused too.
TEST_F(Win32ByteFilesTest, RefusesAFileThatAnotherProgramChangedSinceItWasLoaded) {
  struct Case {
    const char* what;
    std::string meanwhile;
    std::vector<std::size_t> changes;
    long long later = 10000000;  // the last write time it leaves, after the one loaded
  };
  std::string same_length(2048, 'a');
  same_length[0x300] = 'x';
  const Case cases[] = {
      {"a byte, one sector", same_length, {0xAE}},
      {"a byte, two sectors", same_length, {0x000, 0x600}},
      {"the length", std::string(1000, 'a'), {0xAE}},
      {"a byte, two sectors, the time put back", same_length, {0x000, 0x600}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedTempFolder case_folder;
    WriteFile("SIM2.AIR", std::string(2048, 'a'));
    platform::LoadedFile loaded = files.Load("SIM2.AIR");
    std::vector<std::uint8_t> changed = testing_support::StdVector(loaded.bytes);
    for (std::size_t offset : c.changes) changed[offset] = 5;
    WriteFile("SIM2.AIR", c.meanwhile);
    // A second later, whatever the grain of the file system's clock, or as it was.
    const HANDLE file = ::CreateFileW(L"SIM2.AIR", FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ULARGE_INTEGER later{};
    later.QuadPart = static_cast<ULONGLONG>(loaded.stamp.modified + c.later);
    const FILETIME written{later.LowPart, later.HighPart};
    ::SetFileTime(file, nullptr, nullptr, &written);
    ::CloseHandle(file);
    EXPECT_EQ(files.WriteBack(loaded, changed), FileError::ChangedSinceLoaded);
    EXPECT_EQ(ReadFile("SIM2.AIR"), c.meanwhile);
    EXPECT_FALSE(Exists("SIM2.AIR.tintbay-new"));
  }
}

// A file that another program holds open and shares with none (as the running
// simulator or an editor may hold it) is in use, not refused for want of rights:
// to load, to write back, and to the patcher that tintbay runs.
TEST_F(Win32ByteFilesTest, AFileHeldByAnotherProgramIsInUse) {
  WriteFile("SIM2.AIR", std::string(1024, 'a'));
  platform::LoadedFile loaded = files.Load("SIM2.AIR");
  std::vector<std::uint8_t> changed = testing_support::StdVector(loaded.bytes);
  changed[0xAE] = 5;
  std::filesystem::copy_file(PatcherPath(), "d.exe");
  WriteFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n");
  {
    const platform::UniqueHandle held(
        ::CreateFileW(L"SIM2.AIR", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(files.Load("sim2.air").error, FileError::InUse);
    EXPECT_EQ(files.WriteBack(loaded, changed), FileError::InUse);
    const platform::CommandOutcome run = platform::Win32CommandInterpreter().Run("d.exe sim2.air<ff >nul");
    EXPECT_EQ(run.exit_status, 24);
    EXPECT_EQ(run.reason, "d.exe: sim2.air: in use by another program");
    EXPECT_EQ(patch::NoticeWordsOfRun(run), "in use by another program");
  }
  EXPECT_EQ(ReadFile("SIM2.AIR"), std::string(1024, 'a'));
}

// A copy that a killed patcher left behind goes with the next write, in place too.
TEST_F(Win32ByteFilesTest, TheNextWriteDeletesTheCopyAKilledPatcherLeft) {
  WriteFile("SIM2.AIR", std::string(1024, 'a'));
  WriteFile("SIM2.AIR.tintbay-new", "left by a kill");
  platform::LoadedFile loaded = files.Load("SIM2.AIR");
  std::vector<std::uint8_t> changed = testing_support::StdVector(loaded.bytes);
  changed[0xAE] = 5;
  EXPECT_EQ(files.WriteBack(loaded, changed), std::nullopt);
  EXPECT_FALSE(Exists("SIM2.AIR.tintbay-new"));
  changed[0x300] = 6;
  EXPECT_EQ(files.WriteBack(loaded, changed), std::nullopt) << "the file as the first write left it";
}

// ---- the standard streams ----------------------------------------------------------

TEST(HandleOutputTest, WritesTextWithTheLineEndsOfWindows) {
  const ScopedTempFolder folder;
  {
    // The block closes the handle before the file is read back, which is needed because it was
    // opened without sharing. CREATE_NEW fails if the file exists, so each output starts empty.
    platform::UniqueHandle file(::CreateFileW(L"out.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
    platform::HandleOutput output(file.get());
    EXPECT_TRUE(output.Write("Usage: tintbay\n\n"));
    // Only line ends are changed: two in a row both become \r\n, and a last line without one does
    // not get one.
    EXPECT_TRUE(output.Write("See README.txt.\nno line end"));
  }
  EXPECT_EQ(ReadFile("out.txt"), "Usage: tintbay\r\n\r\nSee README.txt.\r\nno line end");
  // More than the stream's buffer holds.
  std::string lines;
  std::string crlf_lines;
  // The 3000 lines are 9000 characters going in and 12000 coming out. A piece that ends between a
  // line's text and its line end must not lose or double a character.
  for (int i = 0; i < 3000; ++i) {
    lines += "ab\n";
    crlf_lines += "ab\r\n";
  }
  {
    platform::UniqueHandle file(
        ::CreateFileW(L"long.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_TRUE(platform::HandleOutput(file.get()).Write(lines));
  }
  EXPECT_EQ(ReadFile("long.txt"), crlf_lines);
  platform::UniqueHandle read_only(
      ::CreateFileW(L"out.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  // The handle is valid but was opened for reading, so the failure shows up in the write itself
  // and has to be reported as false.
  EXPECT_FALSE(platform::HandleOutput(read_only.get()).Write("x\n")) << "a handle that cannot be written";
}

// ---- a start by double-click -------------------------------------------------------

// The console as the program sees it: shared by `programs` programs. It records
// the prompt of each wait for a key.
class FakeConsoleWindow final : public platform::ConsoleWindow {
 public:
  // 0 stands for no console at all, 1 for a console of the program's own and more for one shared
  // with others, such as the cmd.exe it was started from.
  explicit FakeConsoleWindow(unsigned programs) : programs_(programs) {}
  unsigned Programs() override { return programs_; }
  // Returns at once and keeps a copy of the text, since the view may not outlive the call.
  void WaitForKey(std::string_view prompt) override { prompts.emplace_back(prompt); }
  std::vector<std::string> prompts;

 private:
  unsigned programs_;
};

TEST(WindowsBackendTest, ARefusalWaitsForAKeyOnAConsoleOfItsOwnAndNowhereElse) {
  const ScopedTempFolder folder;
  const platform::DirectoryLock first;  // the tintbay that runs in this folder already
  const std::vector<std::string_view> second = {"--set", "1", "1", "red"};
  const std::vector<std::string> waits = {"Press any key to close this window."};
  struct Case {
    const char* what;
    unsigned programs;
    std::vector<std::string_view> arguments;
    int status;
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {"a second tintbay on its own console", 1, second, 1, waits},
      {"a second tintbay on a console it shares with cmd.exe", 2, second, 1, {}},
      {"a second tintbay without a console", 0, second, 1, {}},
      {"a wrong command line on its own console", 1, {"--bogus"}, 2, waits},
      {"a normal end on its own console", 1, {"--version"}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::fake::FakeFileSystem files;
    platform::fake::FakeByteFiles byte_files;
    platform::fake::FakeCommandInterpreter interpreter;
    platform::fake::FakeInput input("");
    platform::fake::FakeOutput output;
    platform::fake::FakeOutput errors;
    FakeConsoleWindow window(c.programs);
    entry::WindowsBackend backend({files, byte_files, interpreter, input, output, errors}, window);
    EXPECT_EQ(entry::RunTintbay(c.arguments, backend), c.status);
    EXPECT_EQ(window.prompts, c.prompts);
    if (c.arguments == second) {
      EXPECT_EQ(errors.text, "tintbay: another tintbay is running in this folder\n");
      EXPECT_TRUE(interpreter.command_lines.empty()) << "nothing copied";
    }
  }
}

// These tests run without a console, as a program started by a script may.
TEST(WindowsBackendTest, WithoutAConsoleTheRealWindowIsNotItsOwnAndNeverWaits) {
  // The count of programs is 0 here, which must not be taken for a console of the program's own.
  // The wait has no key to read and would hang the test if it did not return.
  platform::Win32ConsoleWindow window;
  EXPECT_EQ(window.Programs(), 0u);
  EXPECT_FALSE(window.IsOwn());
  window.WaitForKey("Press any key to close this window.");  // returns at once
}

// ---- one program per folder ------------------------------------------------------

TEST(DirectoryLockTest, ASecondProgramInTheSameFolderFindsItBusy) {
  const ScopedTempFolder folder;
  std::filesystem::create_directory("other");
  {
    const platform::DirectoryLock first;
    EXPECT_FALSE(first.busy());
    // The temporary object is gone at the end of the statement, so it does not hold a lock for the
    // lines after it. It finds the folder busy although both locks belong to the same process.
    EXPECT_TRUE(platform::DirectoryLock().busy());
    // The lock goes by the folder that is current when it is made, so changing to another folder
    // is enough to get a free one while first still holds its own.
    std::filesystem::current_path("other");
    EXPECT_FALSE(platform::DirectoryLock().busy()) << "another folder";
    // Back to the first folder, so that the check after the block asks about the lock that first
    // has just given up.
    std::filesystem::current_path(folder.path());
  }
  EXPECT_FALSE(platform::DirectoryLock().busy()) << "free again once the first has ended";
}

TEST(DirectoryLockTest, EverySpellingOfAFolderMeetsTheSameLock) {
  // Upper and lower case and a closing backslash make no difference to the name, since Windows
  // takes both spellings for one folder. A truly different folder has to give a different name.
  EXPECT_EQ(platform::DirectoryLockName(L"C:\\FS5"), platform::DirectoryLockName(L"c:\\fs5\\"));
  EXPECT_NE(platform::DirectoryLockName(L"C:\\FS5"), platform::DirectoryLockName(L"C:\\FS4"));
}

}  // namespace
