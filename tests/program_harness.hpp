// The whole program over fake platform services, with a way to press F1 or F10
// at a chosen check point, as a key pressed in the middle of drawing would.
#pragma once

#include <map>
#include <vector>

#include "app/function_keys.hpp"
#include "app/program.hpp"
#include "platform/fakes/fakes.hpp"
#include "screen/console.hpp"

namespace testing_support {

/// Counts the check points and presses hot keys at the chosen ones, before the
/// function keys see the check point.
class InterruptingCheckPoint final : public screen::CheckPoint {
 public:
  explicit InterruptingCheckPoint(app::FunctionKeys& keys) : keys_(keys) {}
  void PressAt(int check_point, platform::HotKey key) { presses_[check_point].push_back(key); }
  void Reached() override {
    ++count;
    if (auto found = presses_.find(count); found != presses_.end()) {
      for (platform::HotKey key : found->second) keys_.Intercept(key);
    }
    keys_.Reached();
  }
  long count = 0;

 private:
  app::FunctionKeys& keys_;
  std::map<long, std::vector<platform::HotKey>> presses_;
};

namespace keys {
inline constexpr platform::Key kUp = platform::ExtendedKey(72);
inline constexpr platform::Key kDown = platform::ExtendedKey(80);
inline constexpr platform::Key kEnter = platform::CharacterKey(13);
inline constexpr platform::Key kF1 = platform::ExtendedKey(59);
inline constexpr platform::Key kF10 = platform::ExtendedKey(68);
inline constexpr platform::Key kShiftF1 = platform::ExtendedKey(84);
inline constexpr platform::Key kCtrlF1 = platform::ExtendedKey(94);
inline constexpr platform::Key kAltF1 = platform::ExtendedKey(104);
inline constexpr platform::Key kShiftF10 = platform::ExtendedKey(93);
inline constexpr platform::Key kCtrlF10 = platform::ExtendedKey(103);
inline constexpr platform::Key kAltF10 = platform::ExtendedKey(113);
}  // namespace keys

struct ProgramHarness {
  /// Types the keys that choose `item` in a menu that starts on item 1.
  void Choose(int item) {
    for (int i = 1; i < item; ++i) keyboard.Type(keys::kDown);
    keyboard.Type(keys::kEnter);
  }

  app::FunctionKeys function_keys;
  InterruptingCheckPoint check_point{function_keys};
  screen::ScreenBuffer screen{&check_point};
  platform::fake::FakeDisplay display;
  platform::fake::FakeKeyboard keyboard;
  screen::Console console{screen, display, keyboard};
  platform::fake::FakeCommandInterpreter interpreter;
  platform::fake::FakeFileSystem files;
  app::Machine machine{console, function_keys, interpreter, files};
};

}  // namespace testing_support
