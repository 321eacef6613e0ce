// The console window a program gets of its own when it is started outside any
// console, by a double-click in Explorer: made for it alone, and closed as soon
// as the program ends, with whatever the program said last. There a refusal or
// a failure is only readable if the program waits for a key before it ends.
#pragma once

#include <string_view>

namespace platform {

/// The program's console, as far as a start by double-click goes; the tests put
/// a stand-in in its place.
class ConsoleWindow {
 public:
  virtual ~ConsoleWindow() = default;

  /// How many programs are attached to the program's console, this one among
  /// them (GetConsoleProcessList); 0 when it has no console.
  virtual unsigned Programs() = 0;

  /// Drops the keys typed before, shows `prompt` on its own line in the console,
  /// and waits without using CPU until a key is pressed (a modifier or lock key
  /// alone is none). Returns at once where there is no console.
  virtual void WaitForKey(std::string_view prompt) = 0;

  /// Whether the console is the program's own, made for it at its start and
  /// closed when it ends: no other program shares it, not even a shell.
  bool IsOwn() { return Programs() == 1; }
};

class Win32ConsoleWindow final : public ConsoleWindow {
 public:
  unsigned Programs() override;
  void WaitForKey(std::string_view prompt) override;
};

}  // namespace platform
