#include "platform/backends/posix_terminal/terminfo.hpp"

#include <cstdlib>
#include <string_view>

// Kept last: the terminfo header defines macros with common names.
#include <term.h>

namespace platform {

namespace {

std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  // terminfo answers (char*)-1 for a name that is not a string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

TerminalStrings AnsiStrings() {
  TerminalStrings strings;
  strings.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  strings.foreground = [](int colour) {
    return "\x1b[" + std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m";
  };
  strings.background = [](int colour) { return "\x1b[" + std::to_string(40 + colour) + "m"; };
  strings.reset = "\x1b[0m";
  strings.bold = "\x1b[1m";
  strings.clear = "\x1b[H\x1b[2J";
  strings.colours = 16;
  return strings;
}

}  // namespace

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view locale(value);
    return locale.find("UTF-8") != std::string_view::npos || locale.find("utf8") != std::string_view::npos ||
           locale.find("UTF8") != std::string_view::npos || locale.find("utf-8") != std::string_view::npos;
  }
  return true;
}

TerminalDescription DescribeTerminal(const char* term, int fd) {
  TerminalDescription description;
  int error = 0;
  if (term == nullptr || setupterm(term, fd, &error) != 0) {
    description.strings = AnsiStrings();
    description.strings.utf8 = LocaleIsUtf8();
    return description;
  }

  TerminalStrings& strings = description.strings;
  const std::string cup = StringCapability("cup");
  const std::string setaf = StringCapability("setaf");
  const std::string setab = StringCapability("setab");
  strings.move = [cup](int row, int column) { return std::string(tiparm(cup.c_str(), row - 1, column - 1)); };
  strings.foreground = [setaf](int colour) { return std::string(tiparm(setaf.c_str(), colour)); };
  strings.background = [setab](int colour) { return std::string(tiparm(setab.c_str(), colour)); };
  strings.reset = StringCapability("sgr0");
  strings.bold = StringCapability("bold");
  strings.clear = StringCapability("clear");
  strings.colours = setaf.empty() || setab.empty() ? 0 : tigetnum("colors");
  strings.utf8 = LocaleIsUtf8();
  if (cup.empty()) strings = AnsiStrings();

  description.autowrap_off = StringCapability("rmam");
  description.autowrap_on = StringCapability("smam");
  description.keypad_off = StringCapability("rmkx");
  description.visible_cursor = StringCapability("cnorm");

  // The keys whose strings the terminal defines, beyond the generic rules.
  const std::pair<const char*, Key> named_keys[] = {
      {"kf1", ExtendedKey(59)},   {"kf2", ExtendedKey(60)},   {"kf3", ExtendedKey(61)},
      {"kf4", ExtendedKey(62)},   {"kf5", ExtendedKey(63)},   {"kf6", ExtendedKey(64)},
      {"kf7", ExtendedKey(65)},   {"kf8", ExtendedKey(66)},   {"kf9", ExtendedKey(67)},
      {"kf10", ExtendedKey(68)},  {"kcuu1", ExtendedKey(72)}, {"kcud1", ExtendedKey(80)},
      {"kcub1", ExtendedKey(75)}, {"kcuf1", ExtendedKey(77)}, {"khome", ExtendedKey(71)},
      {"kend", ExtendedKey(79)},  {"kpp", ExtendedKey(73)},   {"knp", ExtendedKey(81)},
      {"kich1", ExtendedKey(82)}, {"kdch1", ExtendedKey(83)}, {"kcbt", ExtendedKey(15)},
      {"kent", CharacterKey(13)},
  };
  for (const auto& [name, key] : named_keys) {
    const std::string sequence = StringCapability(name);
    // Single bytes are ordinary characters (kbs, a DEL or a Ctrl+H), not sequences.
    if (sequence.size() > 1 && sequence[0] == '\x1b') description.keys.emplace_back(sequence, key);
  }
  return description;
}

}  // namespace platform
