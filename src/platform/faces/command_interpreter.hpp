// The command interpreter: carries out one command line, with its own
// redirections and its own copy command, and waits until it has ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The longest command line the interpreter accepts.
inline constexpr std::size_t kMaxCommandLineLength = 124;

/// How a command line ended.
struct CommandOutcome {
  bool succeeded = true;
  /// When it did not succeed: why, in a few words ("d.exe not found"), the last
  /// line the program wrote to its standard error, or "d.exe ended: status 3".
  std::string reason;
  /// The exit status of the program the line ran, when it ran and ended by itself:
  /// not when the interpreter could not run it, nor when a signal ended it.
  std::optional<int> exit_status;
};

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  /// Carries out `command_line` and waits for it to end. Throws PlatformFailure
  /// when it cannot be carried out at all (too long, no memory to start it).
  virtual CommandOutcome Run(std::string_view command_line) = 0;
};

}  // namespace platform
