// What the command line takes and says on each system: the spellings of the
// help option, where the patcher is looked for besides the folder, what ends the
// program from outside, and where to read more. Plain data, so that the tests on
// fakes take either system's words on any system.
#pragma once

#include <string_view>

#include "cli/command_line.hpp"

namespace entry {

inline constexpr std::string_view kPosixHelpOptions[] = {"-h", "--help"};
inline constexpr cli::SystemWords kPosixWords{
    .help_options = kPosixHelpOptions,
    .installed_patcher = "installed with tintbay",
    .ends_from_outside = "a signal",
    .status_ended_from_outside = "128+N when signal N ended it",
    .more = "See tintbay(1).",
    .help = "--help",
    .terminal = "terminal",
    .directory = "directory",
};

// Windows programs take /? for help, and many -? too.
inline constexpr std::string_view kWindowsHelpOptions[] = {"-h", "--help", "-?", "/?"};
inline constexpr cli::SystemWords kWindowsWords{
    .help_options = kWindowsHelpOptions,
    .installed_patcher = "beside tintbay.exe",
    .ends_from_outside = "Ctrl+C, closing the window",
    .status_ended_from_outside = "130 when Ctrl+C or Ctrl+Break ended it",
    .more = "See README.txt, which comes with tintbay.exe.",
    .help = "/?",
    .terminal = "console",
    .directory = "folder",
};

}  // namespace entry
