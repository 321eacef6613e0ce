// The Windows console backend on a real console: wine gives a program one when
// it runs in a terminal, and the tests put key events into its input and read
// its cells back. The colour samples in text, there and in a pipe, and the wait
// for a key of a console window of the program's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/win32_console/console_swatches.hpp"
#include "platform/backends/win32_console/console_window.hpp"
#include "platform/backends/win32_console/win32_console.hpp"
#include "platform/backends/win32_system/console_control.hpp"
#include "platform/backends/win32_system/win32_streams.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/key.hpp"
#include "platform/pc/cp437.hpp"

namespace {

using platform::CellOffset;
using platform::HotKey;
using platform::Key;
using platform::KeyOf;
using platform::PcKey;

// Accepts every hot key offered and records them in order, so a test can tell which presses went
// to the interceptor and which stayed for ReadKey.
class RecordingInterceptor final : public platform::KeyInterceptor {
 public:
  bool Intercept(HotKey key) override {
    taken.push_back(key);
    // True reports the press as dealt with.
    return true;
  }
  std::vector<HotKey> taken;
};

struct Screen {
  std::array<std::uint8_t, platform::kScreenBytes> cells{};
  Screen() {
    for (int offset = 0; offset < platform::kScreenBytes; offset += 2) {
      cells[offset] = 177;
      cells[offset + 1] = 0x17;
    }
  }
  void Put(int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text) {
      cells[CellOffset(row, column)] = static_cast<std::uint8_t>(c);
      cells[CellOffset(row, column) + 1] = attribute;
      ++column;
    }
  }
  platform::Picture picture(int row = 1, int column = 1) const { return {cells, row, column}; }
};

// Opens the console by name and not through the standard handles, so the tests reach it even when
// their output is redirected. Press puts events in at one end, and Cell and Info read back at the
// other what the backend did to the buffer.
class Win32ConsoleTest : public ::testing::Test {
 protected:
  // CreateFileW reports failure as INVALID_HANDLE_VALUE and not as null. The flush drops events
  // that an earlier test or the keyboard left, which would otherwise be read as this test's keys.
  void SetUp() override {
    ASSERT_NE(input, INVALID_HANDLE_VALUE) << "no console";
    ASSERT_NE(output, INVALID_HANDLE_VALUE) << "no console";
    ::FlushConsoleInputBuffer(input);
  }
  void TearDown() override {
    ::CloseHandle(input);
    ::CloseHandle(output);
  }

  static HANDLE Open(const wchar_t* name) {
    // Both directions are needed on both handles: the input is written to by Press, and the output
    // is read by Cell. Sharing is allowed so that other handles to the same console can be open
    // meanwhile.
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  }

  // Types one key as the console reports it, a press followed by its release. A key that has no
  // character, such as F1, passes 0, and repeat stands for a key held down within a single event.
  void Press(WORD virtual_key, wchar_t character, DWORD state = 0, WORD repeat = 1) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
      records[i].EventType = KEY_EVENT;
      KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      // The first record is the press and the second the release, which must not count as a key of
      // its own.
      key.bKeyDown = i == 0;
      key.wRepeatCount = repeat;
      key.wVirtualKeyCode = virtual_key;
      key.uChar.UnicodeChar = character;
      key.dwControlKeyState = state;
    }
    DWORD written = 0;
    ASSERT_TRUE(::WriteConsoleInputW(input, records, 2, &written));
  }

  // The console's cell at (row, column), 1-based from the buffer's top left.
  CHAR_INFO Cell(int row, int column) {
    CHAR_INFO cell{};
    // The rectangle is 0-based and includes its edges, so equal corners name exactly one cell.
    SMALL_RECT area{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1),
                    static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
    ::ReadConsoleOutputW(output, &cell, COORD{1, 1}, COORD{0, 0}, &area);
    return cell;
  }

  CONSOLE_SCREEN_BUFFER_INFO Info() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(output, &info);
    return info;
  }

  HANDLE input = Open(L"CONIN$");
  HANDLE output = Open(L"CONOUT$");
  platform::ConsoleControl control;
};

TEST_F(Win32ConsoleTest, ShowsTheCellsWithTheirGlyphsAndAttributesAndTheCursor) {
  platform::Win32Console console(input, output, control);
  Screen screen;
  screen.Put(1, 1, "  Tintbay", 0x1F);
  screen.Put(3, 2, "\xC9\xCD", 0x3F);
  console.Show(screen.picture(11, 1));
  EXPECT_EQ(Cell(2, 1).Char.UnicodeChar, 0x2592);
  EXPECT_EQ(Cell(2, 1).Attributes, 0x17);
  EXPECT_EQ(Cell(1, 3).Char.UnicodeChar, L'T');
  EXPECT_EQ(Cell(1, 3).Attributes, 0x1F);
  EXPECT_EQ(Cell(3, 2).Char.UnicodeChar, platform::Cp437ToUnicode(0xC9));
  EXPECT_EQ(Cell(3, 3).Char.UnicodeChar, platform::Cp437ToUnicode(0xCD));
  EXPECT_EQ(Cell(25, 80).Char.UnicodeChar, 0x2592);
  EXPECT_EQ(Info().dwCursorPosition.X, 0);
  EXPECT_EQ(Info().dwCursorPosition.Y, 10);
  EXPECT_EQ(Info().dwSize.X, 80);
  EXPECT_EQ(Info().dwSize.Y, 25);
}

TEST_F(Win32ConsoleTest, WritesOnlyTheRowsThatChanged) {
  platform::Win32Console console(input, output, control);
  Screen screen;
  console.Show(screen.picture());
  // A cell that the program did not draw: it stays unless its row is written.
  CHAR_INFO stranger{};
  stranger.Char.UnicodeChar = L'Z';
  stranger.Attributes = 0x07;
  SMALL_RECT at{0, 4, 0, 4};
  ::WriteConsoleOutputW(output, &stranger, COORD{1, 1}, COORD{0, 0}, &at);
  screen.Put(10, 3, "bar", 0x0A);
  console.Show(screen.picture());
  EXPECT_EQ(Cell(5, 1).Char.UnicodeChar, L'Z') << "row 5 was written again";
  EXPECT_EQ(Cell(10, 3).Char.UnicodeChar, L'b');
  EXPECT_EQ(Cell(10, 3).Attributes, 0x0A);
}

// The console made smaller and back, with no event that tells of it (wine sends
// none): the first key after it finds it at another size, and the whole screen
// is shown again, made 80x25, not only the rows that changed.
TEST_F(Win32ConsoleTest, AConsoleFoundAtAnotherSizeWhenAKeyArrivesGetsTheWholeScreenAgain) {
  platform::Win32Console console(input, output, control);
  Screen screen;
  screen.Put(4, 3, "bar", 0x0A);
  console.Show(screen.picture(11, 1));
  const SMALL_RECT smaller{0, 0, 69, 19};
  ASSERT_TRUE(::SetConsoleWindowInfo(output, TRUE, &smaller));
  ASSERT_TRUE(::SetConsoleScreenBufferSize(output, COORD{70, 20}));
  ASSERT_EQ(Info().dwSize.Y, 20);
  // What the console lost in the change.
  DWORD written = 0;
  ::FillConsoleOutputCharacterW(output, L' ', 70 * 20, COORD{0, 0}, &written);
  ::FlushConsoleInputBuffer(input);

  console.Show(screen.picture(11, 1));
  EXPECT_EQ(Cell(4, 3).Char.UnicodeChar, L' ') << "the same picture again: nothing written";
  Press(VK_DOWN, 0);
  EXPECT_EQ(console.ReadKey(), KeyOf(PcKey::Down));
  EXPECT_EQ(Info().dwSize.X, 80);
  EXPECT_EQ(Info().dwSize.Y, 25);
  EXPECT_EQ(Info().srWindow.Bottom, 24);
  EXPECT_EQ(Cell(4, 3).Char.UnicodeChar, L'b');
  EXPECT_EQ(Cell(4, 3).Attributes, 0x0A);
  EXPECT_EQ(Cell(1, 1).Char.UnicodeChar, 0x2592);
  EXPECT_EQ(Cell(25, 80).Char.UnicodeChar, 0x2592);
  EXPECT_EQ(Cell(25, 80).Attributes, 0x17);
  EXPECT_EQ(Info().dwCursorPosition.Y, 10) << "the cursor where the screen has it";
}

TEST_F(Win32ConsoleTest, InterceptsF1AndF10WithAnyModifierOnlyWhileInterceptionIsOn) {
  platform::Win32Console console(input, output, control);
  RecordingInterceptor interceptor;
  console.SetInterceptor(&interceptor);
  Press(VK_F1, 0, SHIFT_PRESSED);
  Press('P', L'P', SHIFT_PRESSED);
  Press(VK_F10, 0, LEFT_ALT_PRESSED);
  // One read goes through the three waiting presses and hands F1 and F10 to the interceptor,
  // although P was typed between them. P is kept for the next read, since this one reports the
  // interception by giving no key.
  EXPECT_EQ(console.ReadKey(), std::nullopt) << "the read that intercepted a press gives no key";
  EXPECT_EQ(interceptor.taken, (std::vector<HotKey>{HotKey::F1, HotKey::F10}));
  EXPECT_EQ(console.ReadKey(), platform::CharacterKey('P'));
  EXPECT_EQ(console.ReadKey(), std::nullopt);

  // Typed while a command line runs: ordinary keys, read in their order.
  console.SetIntercepting(false);
  Press(VK_F10, 0, LEFT_CTRL_PRESSED);
  Press(VK_DOWN, 0, 0, 3);
  console.SetIntercepting(true);
  EXPECT_EQ(interceptor.taken.size(), 2u);
  Press(VK_F1, 0);
  EXPECT_EQ(console.ReadKey(), std::nullopt) << "interception on again: F1 is acted on first";
  EXPECT_EQ(interceptor.taken.back(), HotKey::F1);
  EXPECT_EQ(console.ReadKey(), KeyOf(PcKey::F10, platform::kCtrl));
  // A single event with a repeat count of 3 has to give three keys.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(console.ReadKey(), KeyOf(PcKey::Down)) << "repeat " << i;
  EXPECT_EQ(console.ReadKey(), std::nullopt);
}

TEST_F(Win32ConsoleTest, WaitsForAKeyAndEndsTheWaitOnCtrlC) {
  platform::Win32Console console(input, output, control);
  // The key is in the input before the wait starts, so the wait returns at once and leaves it for
  // ReadKey.
  Press(VK_RETURN, L'\r');
  console.WaitForInput();
  EXPECT_EQ(console.ReadKey(), platform::CharacterKey(platform::kEnterCharacter));
  // Group 0 sends the event to every process on this console, the test included. Its handler runs
  // on a thread of its own, so the wait has to be woken from outside.
  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  try {
    console.WaitForInput();
    FAIL() << "the wait went on after Ctrl+C";
  } catch (const platform::TerminationRequest& request) {
    // The request must leave the wait as an exception that carries the signal number; an ordinary
    // return reaches the FAIL above.
    EXPECT_EQ(request.signal_number, platform::kInterruptSignal);
  }
}

// The wait of a console window of the program's own: keys typed before it are
// not its answer, nor is a modifier alone; the prompt stands on the console.
TEST_F(Win32ConsoleTest, TheWaitForAKeyPassesOverKeysTypedBeforeAndModifiersAlone) {
  platform::Win32ConsoleWindow window;
  EXPECT_GE(window.Programs(), 1u) << "attached to a console";
  // Y 5 is the sixth line, where the prompt is looked for afterwards.
  ASSERT_TRUE(::SetConsoleCursorPosition(output, COORD{0, 5}));
  Press('A', L'a');  // typed before the wait
  // Shift alone a few times, then a key, until the wait is over; each key is
  // counted before it is typed.
  std::atomic<bool> over{false};
  std::atomic<int> keys_typed{0};
  // The typist goes on until the wait is over, so the test does not depend on when the wait
  // begins: a key typed too early is followed by another.
  std::thread typist([&] {
    for (int round = 0; !over; ++round) {
      ::Sleep(50);
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = TRUE;
      record.Event.KeyEvent.wRepeatCount = 1;
      // The first six rounds, about 300 ms, send Shift alone. A wait that took Shift for an answer
      // would end in that time, with keys_typed still 0.
      if (round < 6) {
        record.Event.KeyEvent.wVirtualKeyCode = VK_SHIFT;
        record.Event.KeyEvent.dwControlKeyState = SHIFT_PRESSED;
      } else {
        record.Event.KeyEvent.wVirtualKeyCode = 'X';
        record.Event.KeyEvent.uChar.UnicodeChar = L'x';
        ++keys_typed;
      }
      DWORD written = 0;
      ::WriteConsoleInputW(input, &record, 1, &written);
    }
  });
  window.WaitForKey("Press any key to close this window.");
  // The count is taken before the typist is told to stop, since it may still type an X after the
  // wait has ended.
  const int typed_when_over = keys_typed;
  over = true;
  // The thread uses local variables by reference, so it has to finish before they go.
  typist.join();
  EXPECT_GT(typed_when_over, 0) << "the wait ended before a key other than Shift was typed";
  std::wstring row(80, L' ');
  DWORD read = 0;
  ::ReadConsoleOutputCharacterW(output, row.data(), 80, COORD{0, 5}, &read);
  // The trailing blanks of the row are cut off. On a blank row the search gives npos, and npos + 1
  // is 0, so the comparison sees an empty string.
  EXPECT_EQ(row.substr(0, row.find_last_not_of(L' ') + 1), L"Press any key to close this window.");
  EXPECT_EQ(Info().dwCursorPosition.Y, 6) << "on the line after the prompt";
}

TEST_F(Win32ConsoleTest, GivesTheConsoleBackWithTheLastScreenInIt) {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  ::GetConsoleMode(input, &input_mode);
  ::GetConsoleMode(output, &output_mode);
  const CONSOLE_SCREEN_BUFFER_INFO before = Info();
  {
    platform::Win32Console console(input, output, control);
    DWORD mode = 0;
    ::GetConsoleMode(input, &mode);
    EXPECT_EQ(mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u) << "keys one by one, unechoed";
    Screen screen;
    screen.cells.fill(0);
    for (int offset = 1; offset < platform::kScreenBytes; offset += 2) screen.cells[offset] = 0x0F;
    screen.Put(1, 1, "Thanx for using Tintbay by Ostrowvelde", 0x0F);
    console.Show(screen.picture(2, 1));
  }
  DWORD mode = 0;
  EXPECT_TRUE(::GetConsoleMode(input, &mode));
  EXPECT_EQ(mode, input_mode);
  ::GetConsoleMode(output, &mode);
  EXPECT_EQ(mode, output_mode);
  const CONSOLE_SCREEN_BUFFER_INFO after = Info();
  EXPECT_EQ(after.dwSize.X, before.dwSize.X);
  EXPECT_EQ(after.dwSize.Y, before.dwSize.Y);
  EXPECT_EQ(after.wAttributes, before.wAttributes);
  EXPECT_EQ(Cell(1, 1).Char.UnicodeChar, L'T');
  EXPECT_EQ(Cell(1, 1).Attributes, 0x0F);
  EXPECT_EQ(after.dwCursorPosition.X, 0);
  EXPECT_EQ(after.dwCursorPosition.Y, 1) << "on the row after the farewell line";
}

// Text in UTF-8 reaches the console as its characters, whatever the console's
// code page (437 here): "ü" is one cell ü, not the two cells of its UTF-8 bytes
// in that code page (├╝), also where a character of four bytes comes at the end of
// what one buffer holds.
TEST_F(Win32ConsoleTest, TextInUtf8IsShownAsItsCharacters) {
  ASSERT_EQ(::GetConsoleOutputCP(), 437u);
  platform::HandleOutput console(output);
  ASSERT_TRUE(::SetConsoleCursorPosition(output, COORD{0, 7}));
  EXPECT_TRUE(console.Write("M\xc3\xbcller \xe2\x82\xac\n"));
  std::string long_line(1021, 'a');
  long_line += "\xf0\x9f\x9b\xa9\n";
  EXPECT_TRUE(console.Write(long_line));
  std::wstring row(80, L' ');
  DWORD read = 0;
  ::ReadConsoleOutputCharacterW(output, row.data(), 80, COORD{0, 7}, &read);
  EXPECT_EQ(row.substr(0, row.find_last_not_of(L' ') + 1), L"M\u00fcller \u20ac");
  ::ReadConsoleOutputCharacterW(output, row.data(), 80,
                                COORD{0, static_cast<SHORT>(Info().dwCursorPosition.Y - 1)}, &read);
  EXPECT_EQ(row.substr(0, row.find_last_not_of(L' ') + 1), std::wstring(1021 % 80, L'a') + L"\U0001F6E9");
  EXPECT_EQ(Info().dwCursorPosition.X, 0) << "CR LF ends the line";
}

TEST_F(Win32ConsoleTest, ASampleIsTwoBlocksInThePcColourAndTheConsoleKeepsItsColours) {
  HANDLE pipe_input = nullptr;
  HANDLE pipe_output = nullptr;
  ASSERT_TRUE(::CreatePipe(&pipe_input, &pipe_output, nullptr, 0));
  // Of gives null when samples are not to be shown: here because the handle is a pipe, and below
  // because NO_COLOR has a value. An empty NO_COLOR counts as not set.
  EXPECT_EQ(platform::ConsoleSwatches::Of(pipe_output, nullptr), nullptr) << "a pipe";
  ::CloseHandle(pipe_input);
  ::CloseHandle(pipe_output);
  EXPECT_EQ(platform::ConsoleSwatches::Of(output, "1"), nullptr) << "NO_COLOR set";

  const auto swatches = platform::ConsoleSwatches::Of(output, "");
  ASSERT_NE(swatches, nullptr) << "a console, NO_COLOR empty";
  ASSERT_TRUE(::SetConsoleTextAttribute(output, 0x1E));
  // X 5, Y 3 is row 4, column 6 in the 1-based terms of Cell, so the two blocks belong in columns
  // 6 and 7 and the cursor ends at X 7.
  ASSERT_TRUE(::SetConsoleCursorPosition(output, COORD{5, 3}));
  ASSERT_TRUE(swatches->Write(13));
  for (int column : {6, 7}) {
    EXPECT_EQ(Cell(4, column).Char.UnicodeChar, 0x2588) << column;
    EXPECT_EQ(Cell(4, column).Attributes, 13) << column;
  }
  // The sample sets colour 13 for its blocks and must put 0x1E back, or the text after it would
  // take on the sample's colour.
  EXPECT_EQ(Info().wAttributes, 0x1E) << "the console's colours as they were";
  EXPECT_EQ(Info().dwCursorPosition.X, 7) << "after the sample";
}

}  // namespace
