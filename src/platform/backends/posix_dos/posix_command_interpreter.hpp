// The command interpreter where there is no DOS one: it reads a command line
// with DOS syntax and carries it out itself, never through a shell, so nothing in
// a file name is ever interpreted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/faces/command_interpreter.hpp"

namespace platform {

/// A command line taken apart: blank-separated words, "<file" and ">file" (or
/// ">>file") redirections anywhere in the line. Text in double quotes belongs to
/// the word it stands in, blanks and all; the quotes themselves are dropped.
struct ParsedCommandLine {
  std::vector<std::string> words;
  std::optional<std::string> input;
  std::optional<std::string> output;
  bool append_output = false;
};

/// nullopt when a redirection has no file name, the line holds a pipe or a quote
/// is left open.
std::optional<ParsedCommandLine> ParseCommandLine(std::string_view command_line);

/// Carries out "COPY source destination" itself and starts any other program from
/// the current directory. File names in the command line are not case-sensitive.
/// Whatever the program writes to its standard error is kept for the outcome and
/// never reaches the terminal.
class PosixCommandInterpreter final : public CommandInterpreter {
 public:
  CommandOutcome Run(std::string_view command_line) override;
};

}  // namespace platform
