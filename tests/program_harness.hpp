// The whole program over fake platform services, with its check points scripted
// to press F1 or F10 at a chosen one, as a key pressed in the middle of drawing would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/function_keys.hpp"
#include "app/program.hpp"
#include "check_point_support.hpp"
#include "patcher/patcher.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fake_streams.hpp"
#include "platform/fakes/fakes.hpp"
#include "screen/console.hpp"

namespace testing_support {

/// The aircraft files as the demo names them.
inline const std::vector<std::string> kAircraftFiles = {"SIM1.AIR", "SIM2.AIR",     "SIM3.AIR",
                                                        "SIM4.AIR", "DC9SIMU0.AIR", "DC9SIMUL.AIR"};

/// An aircraft-like file of `size` bytes whose colour byte at offset X is X - 0xA0:
/// 0xA6 holds 06 (Green), 0xAE holds 0e (Dark Aqua), 0xB4 holds 14 (no colour).
inline std::string AircraftBytes(std::size_t size = 512) {
  std::string bytes(size, '\x55');
  for (std::size_t offset = 0xA6; offset <= 0xB4 && offset < size; offset += 2) {
    bytes[offset] = static_cast<char>(offset - 0xA0);
  }
  return bytes;
}

/// A patcher's command line ("d.exe sim2.air<ff >nul") as the interpreter carries
/// it out, over the fakes: the patcher's own core on `aircraft`, its input the file
/// of `files` that the line's "<" names.
inline platform::CommandOutcome PlayThePatcher(std::string_view line,
                                               const platform::fake::FakeFileSystem& files,
                                               platform::fake::FakeByteFiles& aircraft) {
  const auto parsed = platform::ParseCommandLine(line);
  const auto script = files.files.find(parsed->input.value_or(""));
  platform::fake::FakeInput input(script == files.files.end() ? std::string() : script->second);
  platform::fake::FakeOutput out;
  platform::fake::FakeOutput errors;
  const std::vector<base::Text> arguments(parsed->words.begin() + 1, parsed->words.end());
  const int status = patcher::RunPatcher(parsed->words[0], arguments, aircraft, input, out, errors);
  platform::ErrorTail tail;
  tail.Append(errors.text);
  return platform::ProgramEnded(parsed->words[0], status, tail);
}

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

/// The program over fakes. Its interpreter, unless a test plays it otherwise, takes
/// every start-up copy for done and runs the patcher's core on the aircraft files.
struct ProgramHarness {
  ProgramHarness() {
    check_point.keys = &machine.keys;
    for (const std::string& name : kAircraftFiles) aircraft.Put(name, AircraftBytes());
    interpreter.on_run = [this](std::string_view line) {
      if (platform::IsCopy(*platform::ParseCommandLine(line))) return platform::CommandOutcome{};
      return PlayThePatcher(line, files, aircraft);
    };
  }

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
  platform::fake::FakeByteFiles aircraft;
  app::Machine machine{display, keyboard, interpreter, files, aircraft, &check_point};
};

}  // namespace testing_support
