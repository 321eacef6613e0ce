// The patcher's command language, the one of the DOS DEBUG utility: one command a
// line, letters in either case, hexadecimal numbers, blanks allowed between a
// command and its address.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "patcher/contract.hpp"

namespace patcher {

/// "e ADDR" alone (values on the next line) or "e ADDR LIST".
struct EnterCommand {
  std::uint16_t address = 0;
  std::optional<std::vector<std::uint8_t>> values;
};
struct WriteCommand {};
struct QuitCommand {};
/// "d [ADDR]": a hex dump, from ADDR or on from the last one.
struct DumpCommand {
  std::optional<std::uint16_t> address;
};
/// A blank line, which does nothing.
struct NoCommand {};
/// A line that is not a command; `column` is where the fault was found (0-based).
struct BadCommand {
  std::size_t column = 0;
  Error error = Error::UnknownCommand;
};

using Command = std::variant<EnterCommand, WriteCommand, QuitCommand, DumpCommand, NoCommand, BadCommand>;

/// Reads one command line (without its line end).
Command ParseCommand(std::string_view line);

/// A list of byte values: hexadecimal numbers of one or two digits and quoted
/// strings, separated by blanks or commas. nullopt when anything else is in it;
/// an empty list for a blank line.
std::optional<std::vector<std::uint8_t>> ParseByteList(std::string_view text);

}  // namespace patcher
