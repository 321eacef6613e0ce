// A command line as the DOS command interpreter reads it: its words and its
// redirections, its length limit and its own COPY, the same on every system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// Throws PlatformFailure ("Illegal function call") for a line longer than the
/// interpreter accepts, kMaxCommandLineLength characters (not bytes of UTF-8).
void ThrowIfTooLong(std::string_view command_line);

/// True when the line is the interpreter's own COPY, in any case of its letters.
bool IsCopy(const ParsedCommandLine& parsed);

/// True for the null device's name, "nul" or "nul:" in any case.
bool IsNullDevice(std::string_view name);

}  // namespace platform
