// In-memory stand-ins for the platform services, for tests: each records what
// the program did with it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/file_system.hpp"
#include "platform/faces/keyboard.hpp"

namespace platform::fake {

/// Keeps the last picture shown and counts the showings.
class FakeDisplay : public Display {
 public:
  void Show(const Picture& picture) override;

  int shows = 0;
  std::array<std::uint8_t, kScreenBytes> cells{};
  int cursor_row = 0;
  int cursor_column = 0;
};

/// Thrown when a test's keys run out and the program would wait for ever.
struct KeysExhausted {};

/// A keyboard that plays a script of keys. Each scripted key counts as typed just
/// before the program reads it, when no key typed earlier waits, so F1 and F10
/// meet the interception as it is then; none is typed while a command line runs.
class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(std::vector<Key> script = {}) : script_(std::move(script)) {}

  /// Adds `key` to the end of the script.
  void Type(Key key) { script_.push_back(key); }
  /// Types `key` at this moment: it meets the interception as it is now.
  void TypeNow(Key key) { Accept(key); }
  /// Throws KeysExhausted: a test that waits with no key left would never end.
  void WaitForInput() override;

  int waits = 0;
  std::function<void()> on_wait;  ///< called as the wait begins, while the program still runs

 private:
  void TakeInput() override;

  std::vector<Key> script_;
  std::size_t next_ = 0;
};

/// Records every command line; `on_run` plays the command when set.
class FakeCommandInterpreter : public CommandInterpreter {
 public:
  CommandOutcome Run(std::string_view command_line) override;

  std::vector<std::string> command_lines;
  std::function<CommandOutcome(std::string_view)> on_run;
};

/// Files as a map from name to content; a name in `write_failures` fails to be
/// written with that error, one in `refused_removals` cannot be deleted.
class FakeFileSystem : public FileSystem {
 public:
  std::optional<WriteRefusal> WriteTextFile(std::string_view name, std::string_view content) override;
  RemoveResult Remove(std::string_view name) override;
  /// Matches the name without regard to case, as the real ones do.
  bool Present(std::string_view name) override;

  std::map<std::string, std::string, std::less<>> files;
  std::map<std::string, WriteRefusal, std::less<>> write_failures;
  std::vector<std::string> refused_removals;
  std::function<void(std::string_view)> on_write;  ///< called as a write begins
  std::vector<std::string> writes;
  std::vector<std::string> removals;
};

}  // namespace platform::fake
