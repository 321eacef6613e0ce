// tintbay's command line: no arguments for the menus, or one of the options that
// work without a terminal (--list, --set, --apply, --help, --version), or the one that
// shell completion asks for the candidates of a word (--complete WORD...).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "cli/part_changes.hpp"
#include "platform/faces/streams.hpp"
#include "platform/faces/swatches.hpp"

namespace cli {

enum class Action { Menus, List, Set, Apply, Help, Version, Complete, Wrong };

/// What the command line asks for, with the names it gives.
struct Request {
  Action action = Action::Menus;
  std::vector<std::string_view> names;  ///< after the option; for Wrong, the argument refused
  std::string_view wrong;               ///< for Wrong, what is wrong: "unknown argument"
};

/// What tintbay's command line takes and says that differs from one system to
/// another; each system's backend gives its own.
struct SystemWords {
  /// The spellings of --help, in the order --help lists them: "-h", "--help".
  std::span<const std::string_view> help_options;
  /// Where the patcher is taken from when the directory has none: "installed with tintbay".
  std::string_view installed_patcher;
  /// What ends the program from outside, cleaning up as F10 does: "a signal".
  std::string_view ends_from_outside;
  /// The exit status of such an end: "128+N when signal N ended it".
  std::string_view status_ended_from_outside;
  /// Where more is told, the last line of --help: "See tintbay(1)."
  std::string_view more;
  /// The spelling of --help that a wrong command line names: "--help".
  std::string_view help;
  /// What the screen is shown in, and what the files are in: "terminal", "directory".
  std::string_view terminal;
  std::string_view directory;
};

/// Reads the arguments, the program's name left out, with the spellings of
/// --help that `system` takes.
Request ParseArguments(std::span<const std::string_view> arguments, const SystemWords& system);

/// Whether `request` prints colours, to which swatches may be added.
constexpr bool PrintsColours(const Request& request) {
  return request.action == Action::List || request.action == Action::Set || request.action == Action::Apply;
}

/// Whether `request` changes aircraft files, through "d.exe" and "ff" as the menus do.
constexpr bool ChangesFiles(const Request& request) {
  return request.action == Action::Set || request.action == Action::Apply;
}

/// Carries out any request but Menus and returns the exit status: 0 when all went
/// well, 1 when a file, the job or the output failed, 2 for a wrong command line
/// or a name that names no one thing, 128 + the signal that ended a job. Given
/// `swatches`, for an `output` that shows colours, what is listed or set comes with
/// samples of its colours. --help speaks of `system` in its words.
int RunRequest(const Request& request, const Services& services, const SystemWords& system,
               platform::OutputStream& output, platform::Swatches* swatches,
               platform::OutputStream& error_output);

}  // namespace cli
