// The real terminal: shows the 80x25 screen at its top left and reads its
// keyboard. It takes the terminal over for its lifetime and gives it back as the
// program leaves it: the last screen on a cleared terminal, every mode restored.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/posix_system/signals.hpp"
#include "platform/backends/posix_terminal/key_decoder.hpp"
#include "platform/backends/posix_terminal/screen_renderer.hpp"
#include "platform/backends/posix_terminal/terminfo.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/keyboard.hpp"

namespace platform {

/// Why `input` and `output` cannot be the terminal of the screen, in the words of
/// the refusal; empty when both are a terminal.
std::string WhyNotATerminal(int input, int output);

/// While the terminal is smaller than the screen, a notice asks to enlarge it and
/// the keys for the menus are held back, to be read once the screen is shown again;
/// F1 and F10 are intercepted as always. Ctrl+Z gives the terminal back to the shell
/// before the program stops, and the program takes it over again when continued.
class Terminal final : public Display, public Keyboard, private StopHandler {
 public:
  /// Takes over the terminal on `input` and `output`; `term` is its type ($TERM).
  /// Refuses (TerminalRefused) what is not a terminal, one smaller than the screen and
  /// one that cannot move its cursor.
  Terminal(int input, int output, const char* term);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Show(const Picture& picture) override;
  void WaitForInput() override;

  /// What was assumed of an unset or unknown terminal type, to be told after the end;
  /// empty when the type is known.
  const std::string& assumption() const { return description_.assumption; }

 private:
  void TakeInput() override;
  void ThrowIfEnding() override;
  void Accept(const std::vector<Key>& keys);
  void ShowAll();
  void Write(const std::string& bytes);
  void BeforeStop() override;
  void AfterContinue() override;

  int input_;
  int output_;
  termios saved_{};
  TerminalDescription description_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  SignalWatch signals_;
  std::array<std::uint8_t, kScreenBytes> last_cells_{};
  int last_cursor_row_ = 1;
  int last_cursor_column_ = 1;
  termios program_modes_{};
  bool too_small_ = false;
  bool hung_up_ = false;
};

}  // namespace platform
