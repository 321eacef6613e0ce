// The command interpreter where there is no DOS one: it reads a command line
// with DOS syntax and carries it out itself, never through a shell, so nothing in
// a file name is ever interpreted.
#pragma once

#include <string_view>

#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/faces/command_interpreter.hpp"

namespace platform {

/// Carries out "COPY source destination" itself and starts any other program from
/// the current directory. File names in the command line are not case-sensitive.
/// Whatever the program writes to its standard error is kept for the outcome and
/// never reaches the terminal.
class PosixCommandInterpreter final : public CommandInterpreter {
 public:
  /// `written`, where given, tells which files the program wrote: a program's
  /// standard input ("<ff") that names one of them is read only while it is still
  /// the file written, never another put in its place since.
  explicit PosixCommandInterpreter(const PosixFileSystem* written = nullptr) : written_(written) {}
  CommandOutcome Run(std::string_view command_line) override;

 private:
  const PosixFileSystem* written_;
};

}  // namespace platform
