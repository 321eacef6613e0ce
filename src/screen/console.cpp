#include "screen/console.hpp"

namespace screen {

Console::Console(ScreenBuffer& screen, platform::Display& display, platform::Keyboard& keyboard,
                 platform::CommandInterpreter& interpreter)
    : screen_(screen), display_(display), keyboard_(keyboard), interpreter_(interpreter) {}

std::optional<platform::Key> Console::ReadKey() {
  screen_.ReachCheckPoint();
  if (auto key = keyboard_.ReadKey()) return key;
  // A press that this very read intercepted is acted on now, not after a wait.
  screen_.ReachCheckPoint();
  Show();
  keyboard_.WaitForInput();
  return std::nullopt;
}

void Console::Show() { display_.Show(screen_.picture()); }

namespace {

// Interception is off while a command line runs and back on afterwards, even
// when the run ends in a failure.
class InterceptionPaused {
 public:
  explicit InterceptionPaused(platform::Keyboard& keyboard) : keyboard_(keyboard) {
    keyboard_.SetIntercepting(false);
  }
  ~InterceptionPaused() { keyboard_.SetIntercepting(true); }
  InterceptionPaused(const InterceptionPaused&) = delete;
  InterceptionPaused& operator=(const InterceptionPaused&) = delete;

 private:
  platform::Keyboard& keyboard_;
};

}  // namespace

platform::CommandOutcome Console::Run(std::string_view command_line) {
  InterceptionPaused paused(keyboard_);
  return interpreter_.Run(command_line);
}

}  // namespace screen
