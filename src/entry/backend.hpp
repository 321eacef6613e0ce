// What a system provides for tintbay to run on it: the platform's services that
// the options and the menus use, and the things the program holds while it runs
// (the directory's lock, the watch for requests to end, the terminal). Each
// system's entry point makes one, and RunTintbay runs the program on it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "cli/command_line.hpp"
#include "platform/faces/byte_files.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/file_system.hpp"
#include "platform/faces/keyboard.hpp"
#include "platform/faces/streams.hpp"
#include "platform/faces/swatches.hpp"

namespace entry {

/// What the program keeps while it runs (the directory's lock, the watch for
/// requests to end, the terminal taken over): it is let go when the guard ends.
class Guard {
 public:
  virtual ~Guard() = default;
};

/// A `T` kept as a Guard.
template <typename T>
class GuardOf final : public Guard {
 public:
  template <typename... Arguments>
  explicit GuardOf(Arguments&&... arguments) : kept(std::forward<Arguments>(arguments)...) {}
  T kept;
};

/// A guard of the `T` made from `arguments`.
template <typename T, typename... Arguments>
std::unique_ptr<Guard> MakeGuard(Arguments&&... arguments) {
  return std::make_unique<GuardOf<T>>(std::forward<Arguments>(arguments)...);
}

/// A guard of a lock `Lock` of the current directory; nullptr when another
/// program holds it (Lock's busy()).
template <typename Lock>
std::unique_ptr<Guard> GuardUnlessBusy() {
  auto lock = std::make_unique<GuardOf<Lock>>();
  if (lock->kept.busy()) return nullptr;
  return lock;
}

/// The terminal taken over for the menus: it is given back as the program leaves
/// it when `guard` ends.
struct TakenTerminal {
  std::unique_ptr<Guard> guard;
  platform::Display& display;
  platform::Keyboard& keyboard;
  std::string note;  ///< what the user is to be told once it is given back; empty for nothing
};

/// The services the options and the menus use; they live as long as the program.
struct SystemServices {
  platform::FileSystem& files;
  platform::ByteFiles& byte_files;
  platform::CommandInterpreter& interpreter;
  platform::InputStream& input;
  platform::OutputStream& output;
  platform::OutputStream& error_output;
};

class Backend {
 public:
  Backend(const SystemServices& given, const cli::SystemWords& system_words)
      : services(given), words(system_words) {}
  virtual ~Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  const SystemServices services;
  /// What the command line takes and says on this system.
  const cli::SystemWords& words;

  /// The patcher installed with the program, as a command line names it; empty
  /// where there is none.
  virtual std::string InstalledPatcher() { return {}; }

  /// The samples of colours that the standard output shows, for what --list and
  /// --set print; nullptr where it shows no colours (a pipe, a file, NO_COLOR set,
  /// a terminal without colours).
  virtual std::unique_ptr<platform::Swatches> OutputSwatches() = 0;

  /// Takes the lock that keeps one tintbay to a directory; nullptr when another
  /// program holds it. Throws PlatformFailure when it cannot be taken at all.
  virtual std::unique_ptr<Guard> LockDirectory() = 0;

  /// Until the object ends, a request from outside to end the program (a signal,
  /// Ctrl+C, a closed window) ends the program's next wait with TerminationRequest.
  virtual std::unique_ptr<Guard> WatchTermination() = 0;

  /// Why the menus cannot have a terminal, in the words of the error report;
  /// empty when the standard input and output are one. It takes nothing.
  virtual std::string WhyNoTerminal() = 0;

  /// Why the stack cannot take `need` more bytes than it holds now, in the words
  /// of the report ("limit 24 KiB, 96 KiB needed"); empty when it can, and where
  /// the system fixes the stack when the program is built.
  virtual std::string WhyTooLittleStack(std::size_t /*need*/) { return {}; }

  /// Takes over the terminal for the menus, and watches for requests to end as
  /// WatchTermination does. Throws platform::TerminalRefused when the terminal
  /// cannot be used.
  virtual TakenTerminal TakeTerminal() = 0;

  /// Called once the program has told on the error output why it refused or
  /// failed: where the terminal closes as the program ends (a console window of
  /// its own), it keeps the words there until the user has read them. A terminal
  /// that outlives the program needs nothing.
  virtual void KeepReportOnScreen() {}
};

}  // namespace entry
