/*
 * Turns one line of the patcher's input into a Command value, without carrying anything out or
 * keeping state between lines. ParseCommand takes the letter, then hands the rest to ReadAddress
 * and ParseByteList, which both read their digits through ReadHex. The helpers pass a position
 * along the line, and a fault comes back as a BadCommand with the column where the faulty part
 * starts.
 */
#include "patcher/debug_commands.hpp"

namespace patcher {

namespace {

// A comma separates like a blank, so "05,06" and "05 06" give the same bytes.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == ','; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// A hexadecimal number of one to `most_digits` digits at `at`; moves `at` past
// all the digits there. nullopt when there is none or there are more.
std::optional<unsigned> ReadHex(std::string_view text, std::size_t& at, std::size_t most_digits) {
  unsigned value = 0;
  std::size_t digits = 0;
  for (; at < text.size() && HexDigit(text[at]) >= 0; ++at, ++digits) {
    // Digits beyond the limit are counted but not added, so a long run of them cannot overflow the
    // value.
    if (digits < most_digits) value = value * 16 + static_cast<unsigned>(HexDigit(text[at]));
  }
  if (digits == 0 || digits > most_digits) return std::nullopt;
  return value;
}

// An address: one to four hexadecimal digits.
std::optional<std::uint16_t> ReadAddress(std::string_view text, std::size_t& at) {
  const auto value = ReadHex(text, at, 4);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Reads hexadecimal bytes and quoted text in any mix: "05 'AB'" gives 05 41 42. One bad item
// refuses the whole list, and blank text gives an empty one.
std::optional<std::vector<std::uint8_t>> ParseByteList(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t at = SkipBlanks(text, 0);
  while (at < text.size()) {
    if (text[at] == '\'' || text[at] == '"') {
      const char quote = text[at];
      // Only the same quote mark closes the text, so the other kind may stand inside it.
      const auto end = text.find(quote, at + 1);
      if (end == std::string_view::npos) return std::nullopt;
      for (char c : text.substr(at + 1, end - at - 1)) bytes.push_back(static_cast<std::uint8_t>(c));
      at = end + 1;
    } else {
      const auto value = ReadHex(text, at, 2);
      if (!value) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    // Items must be set apart: "05'A'" is refused.
    if (at < text.size() && !IsBlank(text[at])) return std::nullopt;
    at = SkipBlanks(text, at);
  }
  return bytes;
}

Command ParseCommand(std::string_view line) {
  std::size_t at = SkipBlanks(line, 0);
  if (at == line.size()) return NoCommand{};
  const char letter = Lower(line[at]);
  const std::size_t command_column = at;
  ++at;
  // Blanks after the letter are optional: in "e01ae" the address starts at column 1 and reads as
  // 0x1AE.
  const std::size_t after = SkipBlanks(line, at);

  switch (letter) {
    case 'w':
    case 'q':
      if (after != line.size()) return BadCommand{after, Error::TextAfterCommand};
      if (letter == 'w') return WriteCommand{};
      return QuitCommand{};
    case 'd': {
      if (after == line.size()) return DumpCommand{};
      std::size_t end = after;
      const auto address = ReadAddress(line, end);
      if (!address || SkipBlanks(line, end) != line.size()) return BadCommand{after, Error::BadAddress};
      return DumpCommand{address};
    }
    case 'e': {
      std::size_t end = after;
      const auto address = ReadAddress(line, end);
      if (!address || (end < line.size() && !IsBlank(line[end]))) return BadCommand{after, Error::BadAddress};
      const std::size_t list = SkipBlanks(line, end);
      // An address alone leaves the values unset; a patch script gives the colour code on the next
      // line.
      if (list == line.size()) return EnterCommand{*address, std::nullopt};
      auto values = ParseByteList(line.substr(list));
      if (!values) return BadCommand{list, Error::BadValue};
      return EnterCommand{*address, std::move(values)};
    }
    default: return BadCommand{command_column, Error::UnknownCommand};
  }
}

}  // namespace patcher
