// The screen together with what the program waits on: the keyboard and the
// command interpreter. The display is shown whenever the program is about to wait
// for a key.
#pragma once

#include <optional>
#include <string_view>

#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/keyboard.hpp"
#include "screen/screen_buffer.hpp"

namespace screen {

/// As a command interpreter it is the program's own while the screen is shown:
/// every command line runs with interception off.
class Console final : public platform::CommandInterpreter {
 public:
  Console(ScreenBuffer& screen, platform::Display& display, platform::Keyboard& keyboard,
          platform::CommandInterpreter& interpreter);

  ScreenBuffer& screen() { return screen_; }

  /// A menu's key read, a check point: the next key, or nullopt after sleeping until
  /// input arrived (the screen is shown first).
  std::optional<platform::Key> ReadKey();

  /// Shows the screen as it stands.
  void Show();

  /// Runs `command_line` and waits for it with interception off; the display
  /// stays as it was last shown.
  platform::CommandOutcome Run(std::string_view command_line) override;

 private:
  ScreenBuffer& screen_;
  platform::Display& display_;
  platform::Keyboard& keyboard_;
  platform::CommandInterpreter& interpreter_;
};

}  // namespace screen
