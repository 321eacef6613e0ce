#include "platform/backends/win32_console/win32_console.hpp"

#include <algorithm>
#include <string>

#include "platform/backends/win32_console/console_keys.hpp"
#include "platform/pc/cp437.hpp"

namespace platform {

namespace {

WindowSize WindowSizeOf(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

SHORT Short(int value) { return static_cast<SHORT>(value); }

// What the screen is shown in, in the words that tell of it.
constexpr std::string_view kConsole = "console";
constexpr std::string_view kNotAConsole = "not a console (standard input and output must be the console)";

constexpr WORD kLightGrey = 0x07;
constexpr WORD kDarkGreyOnBlack = 0x08;

// True when the program runs under wine rather than on Windows itself.
bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Makes the buffer `size` and the window all of it, at the buffer's top left. The
// window must always lie within the buffer, so it is first cut to what both the
// old and the new buffer hold.
void Resize(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& now, WindowSize size, WindowSize window) {
  const WindowSize current = WindowSizeOf(now);
  const SMALL_RECT fit{0, 0, Short(std::min(current.columns, window.columns) - 1),
                       Short(std::min(current.rows, window.rows) - 1)};
  ::SetConsoleWindowInfo(output, TRUE, &fit);
  ::SetConsoleScreenBufferSize(output, COORD{Short(size.columns), Short(size.rows)});
  const SMALL_RECT whole{0, 0, Short(window.columns - 1), Short(window.rows - 1)};
  ::SetConsoleWindowInfo(output, TRUE, &whole);
}

}  // namespace

std::string WhyNotAConsole(HANDLE input, HANDLE output) {
  DWORD mode = 0;
  if (::GetConsoleMode(input, &mode) != 0 && ::GetConsoleMode(output, &mode) != 0) return {};
  return std::string(kNotAConsole);
}

Win32Console::Win32Console(HANDLE input, HANDLE output, const ConsoleControl& control)
    : input_(input), output_(output), wake_(control.wake_event()), under_wine_(UnderWine()) {
  if (::GetConsoleMode(input, &saved_input_mode_) == 0 ||
      ::GetConsoleMode(output, &saved_output_mode_) == 0 ||
      ::GetConsoleScreenBufferInfo(output, &saved_) == 0) {
    throw TerminalRefused(std::string(kNotAConsole));
  }
  ::GetConsoleCursorInfo(output, &saved_cursor_);
  const WindowSize window = WindowSizeOf(saved_);

  if (!PlaceScreen(saved_)) {
    Restore();
    throw TooSmall(kConsole, window);
  }
  ApplyInputMode();
}

bool Win32Console::PlaceScreen(const CONSOLE_SCREEN_BUFFER_INFO& now) {
  // The largest window the screen and font allow; a console that cannot tell says 0x0.
  const COORD largest = ::GetLargestConsoleWindowSize(output_);
  if ((largest.X != 0 || largest.Y != 0) && !WindowSize{largest.X, largest.Y}.HoldsTheScreen()) {
    window_ = WindowSizeOf(now);
    return false;
  }
  const WindowSize screen{kScreenColumns, kScreenRows};
  Resize(output_, now, screen, screen);
  CONSOLE_SCREEN_BUFFER_INFO placed{};
  ::GetConsoleScreenBufferInfo(output_, &placed);
  window_ = WindowSizeOf(placed);
  if (!window_.HoldsTheScreen()) return false;
  // Where the buffer could not be made 80x25 the screen stands at the window's top
  // left; nothing of what the window showed before stays beside it.
  origin_ = COORD{placed.srWindow.Left, placed.srWindow.Top};
  ClearWindow(placed);
  return true;
}

void Win32Console::ClearWindow(const CONSOLE_SCREEN_BUFFER_INFO& now) {
  const WindowSize shown = WindowSizeOf(now);
  for (SHORT row = 0; row < shown.rows; ++row) {
    DWORD written = 0;
    const COORD start{now.srWindow.Left, Short(now.srWindow.Top + row)};
    ::FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(shown.columns), start, &written);
    ::FillConsoleOutputAttribute(output_, saved_.wAttributes, static_cast<DWORD>(shown.columns), start,
                                 &written);
  }
}

Win32Console::~Win32Console() { Restore(); }

void Win32Console::ApplyInputMode() {
  // Key events one by one, unechoed, with the window's size changes; Ctrl+C goes to
  // the control handler. The mode is set again after every command line, as the
  // programs it ran share the console.
  const DWORD kept =
      saved_input_mode_ & (ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  ::SetConsoleMode(input_, kept | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
}

void Win32Console::Restore() {
  // The last screen goes where the window shows what it can of it, over the notice.
  if (too_small_) {
    too_small_ = false;
    Redraw();
  }
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (::GetConsoleScreenBufferInfo(output_, &now) != 0) {
    Resize(output_, now, WindowSize{saved_.dwSize.X, saved_.dwSize.Y}, WindowSizeOf(saved_));
  }
  if (shown_valid_) {
    // The last screen stays where it is: the buffer has grown back around it, and
    // the window, of its old size, stands at the top where the farewell line is.
    const int column = std::clamp(cursor_column_, 1, kScreenColumns);
    ::SetConsoleCursorPosition(output_,
                               COORD{Short(origin_.X + column - 1), Short(origin_.Y + cursor_row_ - 1)});
  } else {
    // Nothing was shown: the console is left as it was found.
    ::SetConsoleWindowInfo(output_, TRUE, &saved_.srWindow);
    ::SetConsoleCursorPosition(output_, saved_.dwCursorPosition);
  }
  ::SetConsoleCursorInfo(output_, &saved_cursor_);
  ::SetConsoleTextAttribute(output_, saved_.wAttributes);
  ::SetConsoleMode(output_, saved_output_mode_);
  ::SetConsoleMode(input_, saved_input_mode_);
}

void Win32Console::WriteCells(int row, int column, const CHAR_INFO* cells, int count) {
  SMALL_RECT area{Short(origin_.X + column - 1), Short(origin_.Y + row - 1),
                  Short(origin_.X + column + count - 2), Short(origin_.Y + row - 1)};
  ::WriteConsoleOutputW(output_, cells, COORD{Short(count), 1}, COORD{0, 0}, &area);
}

void Win32Console::WriteRow(int row) {
  CHAR_INFO cells[kScreenColumns];
  for (int column = 1; column <= kScreenColumns; ++column) {
    const int offset = CellOffset(row, column);
    CHAR_INFO& cell = cells[column - 1];
    cell.Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(shown_[offset]));
    cell.Attributes = shown_[offset + 1];  // background * 16 + foreground, as the PC has it
  }
  if (!under_wine_) {
    WriteCells(row, 1, cells, kScreenColumns);
    return;
  }
  // Wine's console, drawing into a terminal, loses the background of a light grey
  // cell on a colour that it draws right after a cell of another foreground on the
  // same background. So the row goes in parts that each begin at such a cell, and
  // each part is drawn after that cell has been drawn dark grey on black.
  auto grey_on_colour = [&](int column) {
    const WORD attribute = cells[column - 1].Attributes;
    return (attribute & 0x0F) == kLightGrey && (attribute & 0xF0) != 0;
  };
  int start = 1;
  while (start <= kScreenColumns) {
    int end = start + 1;
    while (end <= kScreenColumns && !(grey_on_colour(end) && !grey_on_colour(end - 1))) ++end;
    if (grey_on_colour(start)) {
      CHAR_INFO first = cells[start - 1];
      first.Attributes = kDarkGreyOnBlack;
      WriteCells(row, start, &first, 1);
    }
    WriteCells(row, start, &cells[start - 1], end - start);
    start = end;
  }
}

void Win32Console::Show(const Picture& picture) {
  // Only the rows that changed are written, one call each; none while the notice
  // stands in the screen's place.
  for (int row = 1; row <= kScreenRows; ++row) {
    const auto begin = picture.cells.begin() + CellOffset(row, 1);
    const auto shown = shown_.begin() + CellOffset(row, 1);
    if (shown_valid_ && std::equal(begin, begin + kBytesPerRow, shown)) continue;
    std::copy(begin, begin + kBytesPerRow, shown);
    if (!too_small_) WriteRow(row);
  }
  shown_valid_ = true;
  if (picture.cursor_row != cursor_row_ || picture.cursor_column != cursor_column_ || !cursor_placed_) {
    cursor_row_ = picture.cursor_row;
    cursor_column_ = picture.cursor_column;
    cursor_placed_ = !too_small_;
    if (!too_small_) PlaceCursor();
  }
}

void Win32Console::PlaceCursor() {
  const int column = std::clamp(cursor_column_, 1, kScreenColumns);
  ::SetConsoleCursorPosition(output_,
                             COORD{Short(origin_.X + column - 1), Short(origin_.Y + cursor_row_ - 1)});
}

void Win32Console::Redraw() {
  if (!shown_valid_) return;
  for (int row = 1; row <= kScreenRows; ++row) WriteRow(row);
  PlaceCursor();
  cursor_placed_ = true;
}

// Neither wine nor every Windows tells of each change of the window's size, so its
// size is looked at whenever input arrives: a console of another size gets the
// whole screen again, made 80x25 as at start, or the notice while it is too small
// for it, under which the keys for the menus wait.
void Win32Console::CheckSize(bool resized) {
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (::GetConsoleScreenBufferInfo(output_, &now) == 0) return;
  const WindowSize size = WindowSizeOf(now);
  if (!resized && size == window_) return;
  too_small_ = !PlaceScreen(now);
  HoldKeys(too_small_);
  if (!too_small_) {
    Redraw();
    return;
  }
  ::GetConsoleScreenBufferInfo(output_, &now);
  ClearWindow(now);
  const auto notice = TooSmallNotice(kConsole, window_);
  for (std::size_t line = 0; line < notice.size(); ++line) {
    const std::wstring text(notice[line].begin(), notice[line].end());  // plain ASCII
    DWORD written = 0;
    ::WriteConsoleOutputCharacterW(output_, text.data(), static_cast<DWORD>(text.size()),
                                   COORD{now.srWindow.Left, Short(now.srWindow.Top + static_cast<int>(line))},
                                   &written);
  }
  ::SetConsoleCursorPosition(
      output_, COORD{now.srWindow.Left, Short(now.srWindow.Top + static_cast<int>(notice.size()))});
}

// Reads every event the console holds, without waiting.
void Win32Console::TakeInput() {
  bool arrived = false;
  bool resized = false;
  DWORD waiting = 0;
  while (::GetNumberOfConsoleInputEvents(input_, &waiting) != 0 && waiting > 0) {
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (::ReadConsoleInputW(input_, records, std::min<DWORD>(waiting, 64), &got) == 0 || got == 0) break;
    arrived = true;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const auto key = KeyOfEvent(records[i].Event.KeyEvent);
      if (!key) continue;
      // A key held down may come as one event with a repeat count.
      for (WORD repeat = std::max<WORD>(records[i].Event.KeyEvent.wRepeatCount, 1); repeat > 0; --repeat) {
        Accept(*key);
      }
    }
  }
  // A console that changed the buffer's size may have lost what it showed.
  if (arrived) CheckSize(resized);
}

void Win32Console::ThrowIfEnding() { ThrowIfTerminationRequested(); }

void Win32Console::WaitForInput() {
  ThrowIfTerminationRequested();
  if (Readable()) return;
  // The input handle is signalled while the console holds any event; the reads
  // take every one out, so this wait sleeps until something new arrives.
  const HANDLE handles[2] = {input_, wake_};
  ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
  ThrowIfTerminationRequested();
}

void Win32Console::SetIntercepting(bool on) {
  // The programs the command line ran share the console and may have changed its mode.
  if (on && !intercepting()) ApplyInputMode();
  Keyboard::SetIntercepting(on);
}

}  // namespace platform
