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
};

/// The description of terminal type `term` for the terminal on `fd`; a plain
/// ANSI terminal's when the database has no entry for it.
TerminalDescription DescribeTerminal(const char* term, int fd);

/// True when the locale of the environment writes UTF-8 (or names no character set).
bool LocaleIsUtf8();

}  // namespace platform
