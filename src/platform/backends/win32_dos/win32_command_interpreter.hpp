// The command interpreter of Windows itself, cmd.exe as a rule: the program that
// "COMSPEC" names, started with "/C " and the command line, so that the line's
// redirections and its COPY are the interpreter's own and nothing else ever reads
// a file name in it.
#pragma once

#include <string>
#include <string_view>

#include "platform/backends/win32_dos/win32_file_system.hpp"
#include "platform/faces/command_interpreter.hpp"

namespace platform {

/// The path of the command interpreter: the value of "COMSPEC" (its name in any
/// case of letters, as Windows matches names), else "\COMMAND.COM" at the root of
/// the current drive.
std::wstring InterpreterPath();

/// The command line the interpreter at `interpreter` is started with: its path in
/// double quotes, then "/C " and `command_line`.
std::wstring InterpreterCommandLine(std::wstring_view interpreter, std::string_view command_line);

/// Runs every command line through InterpreterPath and waits for it. The
/// interpreter's standard input and output are the null device (the command line
/// redirects them itself); its standard error, and so that of the programs it
/// starts, is kept for the outcome and never reaches the screen.
class Win32CommandInterpreter final : public CommandInterpreter {
 public:
  /// `written`, where given, tells which files the program wrote: a line whose
  /// standard input ("<ff") names one of them runs only while that name stands
  /// for the file written, and the file is held, so that nothing can replace or
  /// change it, until the interpreter has ended.
  explicit Win32CommandInterpreter(const Win32FileSystem* written = nullptr) : written_(written) {}
  /// Throws PlatformFailure when the line is too long or the interpreter cannot be
  /// started: "Out of memory" for want of memory, else "Illegal function call".
  CommandOutcome Run(std::string_view command_line) override;

 private:
  const Win32FileSystem* written_;
};

}  // namespace platform
