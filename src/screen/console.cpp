#include "screen/console.hpp"

namespace screen {

Console::Console(ScreenBuffer& screen, platform::Display& display, platform::Keyboard& keyboard)
    : screen_(screen), display_(display), keyboard_(keyboard) {}

std::optional<platform::Key> Console::ReadKey() {
  screen_.ReachCheckPoint();
  if (auto key = keyboard_.ReadKey()) return key;
  // A press that this very read intercepted is acted on now, not after a wait.
  screen_.ReachCheckPoint();
  Show();
  keyboard_.WaitForInput();
  return std::nullopt;
}

void Console::Show() { display_.Show(screen_.frame()); }

void Console::SetInterceptor(platform::KeyInterceptor* interceptor) {
  interceptor_ = interceptor;
  keyboard_.SetInterceptor(interceptor);
}

namespace {

// Interception is off while a command line runs and back on afterwards, even
// when the run ends in a failure.
class InterceptionPaused {
 public:
  InterceptionPaused(platform::Keyboard& keyboard, platform::KeyInterceptor* interceptor)
      : keyboard_(keyboard), interceptor_(interceptor) {
    keyboard_.SetInterceptor(nullptr);
  }
  ~InterceptionPaused() { keyboard_.SetInterceptor(interceptor_); }
  InterceptionPaused(const InterceptionPaused&) = delete;
  InterceptionPaused& operator=(const InterceptionPaused&) = delete;

 private:
  platform::Keyboard& keyboard_;
  platform::KeyInterceptor* interceptor_;
};

}  // namespace

platform::CommandOutcome Console::RunCommandLine(platform::CommandInterpreter& interpreter,
                                                 std::string_view command_line) {
  Show();
  InterceptionPaused paused(keyboard_, interceptor_);
  return interpreter.Run(command_line);
}

}  // namespace screen
