// The Windows console: shows the 80x25 screen in the console's own cell buffer
// and reads its key events. It takes the console over for its lifetime and gives
// it back as the program leaves it: the last screen in place, the buffer and
// window sizes, modes, colours and cursor as they were.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/backends/win32_system/console_control.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/keyboard.hpp"

namespace platform {

/// Why `input` and `output` cannot be the console of the screen, in the words of
/// the refusal; empty when both are a console.
std::string WhyNotAConsole(HANDLE input, HANDLE output);

/// While the console is smaller than the screen, a notice asks to enlarge it and
/// the keys for the menus are held back, to be read once the screen is shown
/// again; F1 and F10 are intercepted as always.
class Win32Console final : public Display, public Keyboard {
 public:
  /// Takes over the console of `input` and `output`: both 80x25 where the system
  /// lets it make them so. `control` wakes a wait for a request to end. Refuses
  /// (TerminalRefused) what is not a console and one that cannot hold the screen.
  Win32Console(HANDLE input, HANDLE output, const ConsoleControl& control);
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void Show(const Picture& picture) override;
  void WaitForInput() override;
  void SetIntercepting(bool on) override;

 private:
  void TakeInput() override;
  void ThrowIfEnding() override;
  void Restore();
  void ApplyInputMode();
  /// Makes the console 80x25 where it can and the screen's place the window's top
  /// left, cleared; false when the window cannot hold the screen.
  bool PlaceScreen(const CONSOLE_SCREEN_BUFFER_INFO& now);
  void ClearWindow(const CONSOLE_SCREEN_BUFFER_INFO& now);
  void WriteCells(int row, int column, const CHAR_INFO* cells, int count);
  void WriteRow(int row);
  void PlaceCursor();
  void Redraw();
  void CheckSize(bool resized);

  HANDLE input_;
  HANDLE output_;
  HANDLE wake_;
  bool under_wine_;
  DWORD saved_input_mode_ = 0;
  DWORD saved_output_mode_ = 0;
  CONSOLE_SCREEN_BUFFER_INFO saved_{};
  CONSOLE_CURSOR_INFO saved_cursor_{};
  COORD origin_{0, 0};  // the buffer cell of the screen's top left
  WindowSize window_;   // the window's size when last looked at
  bool too_small_ = false;
  std::array<std::uint8_t, kScreenBytes> shown_{};
  bool shown_valid_ = false;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_placed_ = false;
};

}  // namespace platform
