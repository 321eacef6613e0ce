// tintbay's command line: no arguments for the menus, or one of the options that
// work without a terminal (--list, --set, --help, --version), or the one that
// shell completion asks for the candidates of a word (--complete WORD...).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "cli/set_colour.hpp"
#include "platform/faces/streams.hpp"
#include "platform/faces/swatches.hpp"

namespace cli {

enum class Action { Menus, List, Set, Help, Version, Complete, Wrong };

/// What the command line asks for, with the names it gives.
struct Request {
  Action action = Action::Menus;
  std::vector<std::string_view> names;  ///< after the option; for Wrong, the argument refused
  std::string_view wrong;               ///< for Wrong, what is wrong: "unknown argument"
};

/// Reads the arguments, the program's name left out.
Request ParseArguments(std::span<const std::string_view> arguments);

/// Whether `request` prints colours, to which swatches may be added.
constexpr bool PrintsColours(const Request& request) {
  return request.action == Action::List || request.action == Action::Set;
}

/// Carries out any request but Menus and returns the exit status: 0 when all went
/// well, 1 when a file, the job or the output failed, 2 for a wrong command line
/// or a name that names no one thing, 128 + the signal that ended a job. Given
/// `swatches`, for an `output` that shows colours, what is listed or set comes with
/// samples of its colours.
int RunRequest(const Request& request, const Services& services, platform::OutputStream& output,
               platform::Swatches* swatches, platform::OutputStream& error_output);

}  // namespace cli
