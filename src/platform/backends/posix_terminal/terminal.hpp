// The real terminal: shows the 80x25 screen at its top left and reads its
// keyboard. It takes the terminal over for its lifetime and gives it back as the
// program leaves it: the last screen on a cleared terminal, every mode restored.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/backends/posix_dos/signals.hpp"
#include "platform/backends/posix_terminal/key_decoder.hpp"
#include "platform/backends/posix_terminal/screen_renderer.hpp"
#include "platform/backends/posix_terminal/terminfo.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/keyboard.hpp"

namespace platform {

/// The terminal cannot be used: not a terminal, or too small.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Terminal final : public Display, public Keyboard {
 public:
  /// Takes over the terminal on `input` and `output`; `term` is its type ($TERM).
  Terminal(int input, int output, const char* term);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Show(const Frame& frame) override;
  std::optional<Key> ReadKey() override;
  void WaitForInput() override;
  void SetIntercepting(bool on) override;

 private:
  void TakeInput();
  void Accept(const std::vector<Key>& keys);
  void HandleResize();
  void Write(const std::string& bytes);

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
  bool too_small_ = false;
  std::deque<Key> keys_;
  bool intercepted_ = false;
  bool hung_up_ = false;
};

}  // namespace platform
