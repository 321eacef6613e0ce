#include "platform/dos/parse_command_line.hpp"

#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/utf8.hpp"
#include "platform/pc/dos_names.hpp"

namespace platform {

namespace {

// The word that begins at `at`, which is moved past it. Double quotes, as cmd.exe
// takes them, let a word hold blanks, "<", ">" and "|": an installed patcher's
// path may have blanks. The quotes are dropped; nullopt when one is left open.
std::optional<std::string> ReadWord(std::string_view line, std::size_t& at) {
  std::string word;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    // A quote switches the mode but ends no word, so a"b c"d is the one word ab cd.
    if (line[at] == '"') {
      quoted = !quoted;
    } else if (quoted || std::string_view(" \t<>|").find(line[at]) == std::string_view::npos) {
      word += line[at];
    } else {
      break;
    }
  }
  if (quoted) return std::nullopt;
  return word;
}

}  // namespace

std::optional<ParsedCommandLine> ParseCommandLine(std::string_view line) {
  ParsedCommandLine parsed;
  enum class Target { Word, Input, Output } target = Target::Word;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == line.size()) break;
    const char c = line[at];
    // Only an unquoted pipe gets here, as ReadWord takes a quoted one into its word.
    if (c == '|') return std::nullopt;
    if (c == '<' || c == '>') {
      // A second sign before any file name, as in "< >out"; the second half of ">>" is taken below
      // instead.
      if (target != Target::Word) return std::nullopt;
      target = c == '<' ? Target::Input : Target::Output;
      ++at;
      if (c == '>' && at < line.size() && line[at] == '>') {
        parsed.append_output = true;
        ++at;
      }
      continue;
    }
    // The character here is neither a blank nor a sign, so ReadWord moves on by at least one and
    // the loop ends.
    std::optional<std::string> word = ReadWord(line, at);
    if (!word) return std::nullopt;
    if (target == Target::Input) {
      parsed.input = std::move(word);
    } else if (target == Target::Output) {
      parsed.output = std::move(word);
    } else {
      parsed.words.push_back(std::move(*word));
    }
    target = Target::Word;
  }
  // The line ended right after a sign, as in "dir >".
  if (target != Target::Word) return std::nullopt;
  return parsed;
}

void ThrowIfTooLong(std::string_view command_line) {
  // The interpreter's line holds characters, each one byte in the code page of
  // DOS, whatever their length in UTF-8; the line's first 20 name it.
  std::size_t characters = 0;
  std::size_t first_twenty = 0;
  for (std::size_t at = 0; at < command_line.size(); at += CharacterLength(command_line.substr(at))) {
    if (++characters == 20) first_twenty = at + CharacterLength(command_line.substr(at));
  }
  if (characters > kMaxCommandLineLength) {
    throw PlatformFailure(
        Failure::IllegalFunctionCall, std::string(command_line.substr(0, first_twenty)) + "...",
        "command line longer than " + std::to_string(kMaxCommandLineLength) + " characters");
  }
}

bool IsCopy(const ParsedCommandLine& parsed) {
  return !parsed.words.empty() && SameDosName(parsed.words[0], "copy");
}

bool IsNullDevice(std::string_view name) { return SameDosName(name, "nul") || SameDosName(name, "nul:"); }

}  // namespace platform
