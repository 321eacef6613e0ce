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
  void PressAt(int check_point, platform::HotKey key) { presses_[check_point].push_back(key); }
  void Reached() override {
    ++count;
    if (auto found = presses_.find(count); found != presses_.end()) {
      for (platform::HotKey key : found->second) keys->Intercept(key);
    }
  }
  long count = 0;
  app::FunctionKeys* keys = nullptr;

 private:
  std::map<long, std::vector<platform::HotKey>> presses_;
};

namespace keys {
using platform::KeyOf;
using platform::PcKey;
inline constexpr platform::Key kUp = KeyOf(PcKey::Up);
inline constexpr platform::Key kDown = KeyOf(PcKey::Down);
inline constexpr platform::Key kEnter = platform::CharacterKey(platform::kEnterCharacter);
inline constexpr platform::Key kF1 = KeyOf(PcKey::F1);
inline constexpr platform::Key kF10 = KeyOf(PcKey::F10);
inline constexpr platform::Key kShiftF1 = KeyOf(PcKey::F1, platform::kShift);
inline constexpr platform::Key kCtrlF1 = KeyOf(PcKey::F1, platform::kCtrl);
inline constexpr platform::Key kAltF1 = KeyOf(PcKey::F1, platform::kAlt);
inline constexpr platform::Key kShiftF10 = KeyOf(PcKey::F10, platform::kShift);
inline constexpr platform::Key kCtrlF10 = KeyOf(PcKey::F10, platform::kCtrl);
inline constexpr platform::Key kAltF10 = KeyOf(PcKey::F10, platform::kAlt);
}  // namespace keys

struct ProgramHarness {
  ProgramHarness() { check_point.keys = &machine.keys; }

  /// Types the keys that choose `item` in a menu that starts on item 1.
  void Choose(int item) {
    for (int i = 1; i < item; ++i) keyboard.Type(keys::kDown);
    keyboard.Type(keys::kEnter);
  }

  InterruptingCheckPoint check_point;
  platform::fake::FakeDisplay display;
  platform::fake::FakeKeyboard keyboard;
  platform::fake::FakeCommandInterpreter interpreter;
  platform::fake::FakeFileSystem files;
  app::Machine machine{display, keyboard, interpreter, files, &check_point};
};

}  // namespace testing_support
