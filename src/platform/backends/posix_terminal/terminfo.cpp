#include "platform/backends/posix_terminal/terminfo.hpp"

#include <cstdlib>
#include <string_view>

// Kept last: the terminfo header defines macros with common names.
#include <term.h>

namespace platform {

namespace {

// The terminfo functions take char* in macOS's ncurses 5.7, const char* since: the
// names and strings go to them as copies of their own.

// A string capability without its padding; empty when the terminal lacks it.
// Padding is taken out before the parameters go in: a parameter's digits never
// form a "$<".
std::string StringCapability(std::string name) {
  const char* value = tigetstr(name.data());
  // terminfo answers (char*)-1 for a name that is not a string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

// A capability with its parameters put in. tparm takes all nine of them, in every
// ncurses; tiparm, which takes only those given, is newer than macOS's.
std::string WithParameters(std::string& capability, long first, long second = 0) {
  const char* value = tparm(capability.data(), first, second, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return value == nullptr ? std::string() : std::string(value);
}

// The strings of the terminal entry set up.
TerminalStrings EntryStrings() {
  TerminalStrings strings;
  const std::string cup = StringCapability("cup");
  const std::string setaf = StringCapability("setaf");
  const std::string setab = StringCapability("setab");
  strings.move = [format = cup](int row, int column) mutable {
    return WithParameters(format, row - 1, column - 1);
  };
  strings.foreground = [format = setaf](int colour) mutable { return WithParameters(format, colour); };
  strings.background = [format = setab](int colour) mutable { return WithParameters(format, colour); };
  strings.reset = StringCapability("sgr0");
  strings.bold = StringCapability("bold");
  strings.clear = StringCapability("clear");
  strings.colours = setaf.empty() || setab.empty() ? 0 : tigetnum(std::string("colors").data());
  strings.reverse = StringCapability("rev");
  if (strings.reverse.empty()) strings.reverse = StringCapability("smso");
  strings.utf8 = LocaleIsUtf8();
  return strings;
}

// The keys whose strings a terminal entry may define, beyond the generic rules.
struct TerminfoKey {
  const char* name;
  Key key;
};
constexpr TerminfoKey kTerminfoKeys[] = {
    {"kf1", KeyOf(PcKey::F1)},
    {"kf2", KeyOf(PcKey::F2)},
    {"kf3", KeyOf(PcKey::F3)},
    {"kf4", KeyOf(PcKey::F4)},
    {"kf5", KeyOf(PcKey::F5)},
    {"kf6", KeyOf(PcKey::F6)},
    {"kf7", KeyOf(PcKey::F7)},
    {"kf8", KeyOf(PcKey::F8)},
    {"kf9", KeyOf(PcKey::F9)},
    {"kf10", KeyOf(PcKey::F10)},
    {"kcuu1", KeyOf(PcKey::Up)},
    {"kcud1", KeyOf(PcKey::Down)},
    {"kcub1", KeyOf(PcKey::Left)},
    {"kcuf1", KeyOf(PcKey::Right)},
    {"khome", KeyOf(PcKey::Home)},
    {"kend", KeyOf(PcKey::End)},
    {"kpp", KeyOf(PcKey::PageUp)},
    {"knp", KeyOf(PcKey::PageDown)},
    {"kich1", KeyOf(PcKey::Insert)},
    {"kdch1", KeyOf(PcKey::Delete)},
    {"kcbt", ExtendedKey(kShiftTabScanCode)},
    {"kent", CharacterKey(kEnterCharacter)},
};

}  // namespace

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
  strings.reverse = "\x1b[7m";
  strings.clear = "\x1b[H\x1b[2J";
  strings.colours = 16;
  return strings;
}

std::string WithoutPadding(std::string_view capability) {
  std::string out;
  std::size_t at = 0;
  while (at < capability.size()) {
    if (capability.substr(at, 2) == "$<") {
      // A delay: a number, with "." for tenths, then "*" or "/" or both, then ">".
      std::size_t end = at + 2;
      bool digits = false;
      while (end < capability.size() &&
             std::string_view("0123456789.*/").find(capability[end]) != std::string_view::npos) {
        digits = digits || (capability[end] >= '0' && capability[end] <= '9');
        ++end;
      }
      if (digits && end < capability.size() && capability[end] == '>') {
        at = end + 1;
        continue;
      }
    }
    out += capability[at++];
  }
  return out;
}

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
  const bool unset = term == nullptr || *term == '\0';
  if (unset || setupterm(std::string(term).data(), fd, &error) != 0) {
    description.strings = AnsiStrings();
    description.strings.utf8 = LocaleIsUtf8();
    description.assumption =
        unset ? "TERM not set; assumed an ANSI terminal"
              : "unknown terminal type \"" + std::string(term) + "\"; assumed an ANSI terminal";
    return description;
  }

  description.strings = EntryStrings();
  description.moves_cursor = !StringCapability("cup").empty();
  description.autowrap_off = StringCapability("rmam");
  description.autowrap_on = StringCapability("smam");
  description.keypad_off = StringCapability("rmkx");
  description.visible_cursor = StringCapability("cnorm");
  for (const auto& [name, key] : kTerminfoKeys) {
    const std::string sequence = StringCapability(name);
    // Single bytes are ordinary characters (kbs, a DEL or a Ctrl+H), not sequences.
    if (sequence.size() > 1 && sequence[0] == '\x1b') description.keys.emplace_back(sequence, key);
  }
  // Everything needed is copied out: the entry is let go, so that describing a
  // terminal again does not keep the last one.
  del_curterm(cur_term);
  return description;
}

}  // namespace platform
