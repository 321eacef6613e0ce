/*
 * Turns one line of text into a Command, keeping no state between lines. ParseCommand chooses by
 * the first character that is not blank, then has ReadAddress read the address and ParseByteList
 * the values of an Enter. The number readers move the caller's position past the digits, so the
 * caller decides what may follow them. A fault comes back from them as kNone, which ParseCommand
 * turns into a Bad command with a column.
 */
#include "patcher/debug_commands.hpp"

namespace patcher {

namespace {

// A comma counts as a blank everywhere, so "e,100,41" reads like "e 100 41".
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == ','; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t SkipBlanks(base::Text text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// A hexadecimal number of one to `most_digits` digits at `at`; moves `at` past
// all the digits there. kNone when there is none or there are more.
base::Optional<unsigned> ReadHex(base::Text text, size_t& at, size_t most_digits) {
  unsigned value = 0;
  size_t digits = 0;
  for (; at < text.size() && HexDigit(text[at]) >= 0; ++at, ++digits) {
    // Digits past the limit are counted but not added, so a long run of them cannot overflow the
    // value.
    if (digits < most_digits) value = value * 16 + static_cast<unsigned>(HexDigit(text[at]));
  }
  if (digits == 0 || digits > most_digits) return base::kNone;
  return value;
}

// An address: one to four hexadecimal digits.
base::Optional<uint16_t> ReadAddress(base::Text text, size_t& at) {
  const auto value = ReadHex(text, at, 4);
  if (!value) return base::kNone;
  return static_cast<uint16_t>(*value);
}

}  // namespace

base::Optional<base::Vector<uint8_t>> ParseByteList(base::Text text) {
  base::Vector<uint8_t> bytes;
  size_t at = SkipBlanks(text, 0);
  while (at < text.size()) {
    if (text[at] == '\'' || text[at] == '"') {
      const char quote = text[at];
      // Only the same kind of quote closes a string: 'a"b' gives the bytes 61 22 62.
      const size_t end = text.find(quote, at + 1);
      if (end == base::Text::kNowhere) return base::kNone;
      for (char c : text.substr(at + 1, end - at - 1)) bytes.push_back(static_cast<uint8_t>(c));
      at = end + 1;
    } else {
      const auto value = ReadHex(text, at, 2);
      if (!value) return base::kNone;
      bytes.push_back(static_cast<uint8_t>(*value));
    }
    // Items need a blank between them: 41'x' is refused although both parts are valid.
    if (at < text.size() && !IsBlank(text[at])) return base::kNone;
    at = SkipBlanks(text, at);
  }
  return bytes;
}

namespace {

Command Bad(size_t column, Error error) {
  Command command;
  command.kind = Command::Kind::Bad;
  command.column = column;
  command.error = error;
  return command;
}

Command Of(Command::Kind kind, base::Optional<uint16_t> address = base::kNone) {
  Command command;
  command.kind = kind;
  command.address = address;
  return command;
}

}  // namespace

Command ParseCommand(base::Text line) {
  size_t at = SkipBlanks(line, 0);
  if (at == line.size()) return Of(Command::Kind::None);
  const char letter = base::AsciiLower(line[at]);
  const size_t command_column = at;
  ++at;
  // The blanks are optional: "e01ae" is the letter e, then the address 01AE.
  const size_t after = SkipBlanks(line, at);

  switch (letter) {
    case 'w':
    case 'q':
      if (after != line.size()) return Bad(after, Error::TextAfterCommand);
      return Of(letter == 'w' ? Command::Kind::Write : Command::Kind::Quit);
    case 'd': {
      if (after == line.size()) return Of(Command::Kind::Dump);
      size_t end = after;
      const auto address = ReadAddress(line, end);
      // The column is where the address starts, not where reading stopped.
      if (!address || SkipBlanks(line, end) != line.size()) return Bad(after, Error::BadAddress);
      return Of(Command::Kind::Dump, address);
    }
    case 'e': {
      size_t end = after;
      const auto address = ReadAddress(line, end);
      if (!address || (end < line.size() && !IsBlank(line[end]))) return Bad(after, Error::BadAddress);
      Command enter = Of(Command::Kind::Enter, address);
      const size_t list = SkipBlanks(line, end);
      // The values stay kNone here, which tells the caller to take them from the next line.
      if (list == line.size()) return enter;
      enter.values = ParseByteList(line.substr(list));
      if (!enter.values) return Bad(list, Error::BadValue);
      return enter;
    }
    default: return Bad(command_column, Error::UnknownCommand);
  }
}

}  // namespace patcher
