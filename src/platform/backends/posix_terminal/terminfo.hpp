// What the terminfo database knows of a terminal: the control strings the
// screen needs, and the strings of its keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/backends/posix_terminal/screen_renderer.hpp"
#include "platform/faces/key.hpp"

namespace platform {

struct TerminalDescription {
  TerminalStrings strings;
  std::vector<std::pair<std::string, Key>> keys;
  std::string autowrap_off;
  std::string autowrap_on;
  std::string keypad_off;
  std::string visible_cursor;
  bool moves_cursor = true;  ///< false for a terminal without cursor addressing (dumb)
  std::string assumption;    ///< what was assumed of an unset or unknown type; empty when known
};

/// The description of terminal type `term` for the terminal on `fd`; a plain
/// ANSI terminal's, with `assumption` saying so, when `term` is unset or unknown.
TerminalDescription DescribeTerminal(const char* term, int fd);

/// The control strings of a plain ANSI terminal with 16 colours: what a terminal
/// type without a terminfo entry is taken to be.
TerminalStrings AnsiStrings();

/// `capability` without its padding: the delays `$<n>`, `$<n*>`, `$<n/>`, which
/// only terminals slower than any in use today needed.
std::string WithoutPadding(std::string_view capability);

/// True when the locale of the environment writes UTF-8 (or names no character set).
bool LocaleIsUtf8();

}  // namespace platform
