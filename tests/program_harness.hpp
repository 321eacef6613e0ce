// The whole program over fake platform services, with its check points scripted
// to press F1 or F10 at a chosen one, as a key pressed in the middle of drawing would.
#pragma once

#include "app/function_keys.hpp"
#include "app/program.hpp"
#include "check_point_support.hpp"
#include "platform/fakes/fakes.hpp"
#include "screen/console.hpp"

namespace testing_support {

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

  ScriptedCheckPoint check_point;
  platform::fake::FakeDisplay display;
  platform::fake::FakeKeyboard keyboard;
  platform::fake::FakeCommandInterpreter interpreter;
  platform::fake::FakeFileSystem files;
  app::Machine machine{display, keyboard, interpreter, files, &check_point};
};

}  // namespace testing_support
