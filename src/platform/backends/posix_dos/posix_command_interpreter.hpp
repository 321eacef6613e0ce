// The command interpreter where there is no DOS one: it reads a command line
// with DOS syntax and carries it out itself, never through a shell, so nothing in
// a file name is ever interpreted.
#pragma once

#include <string_view>

#include "platform/faces/command_interpreter.hpp"

namespace platform {

/// Carries out "COPY source destination" itself and starts any other program from
/// the current directory. File names in the command line are not case-sensitive.
/// Whatever the program writes to its standard error is kept for the outcome and
/// never reaches the terminal.
class PosixCommandInterpreter final : public CommandInterpreter {
 public:
  CommandOutcome Run(std::string_view command_line) override;
};

}  // namespace platform
