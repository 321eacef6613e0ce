// The program's entry, the same on every system: the options or the menus, the
// lock that keeps one tintbay to a directory, the terminal taken over and given
// back, and how a refusal or a failure ends the program.
#pragma once

#include <span>
#include <string_view>

#include "entry/backend.hpp"

namespace entry {

/// Why a second program refuses to start in a directory where one already runs,
/// before the system's word for a directory.
inline constexpr std::string_view kAnotherInstance = "another tintbay is running in this ";

/// Runs tintbay with `arguments` (its own name left out) on `backend` and returns
/// the exit status: the options' (RunRequest), or the menus' (RunProgram) on the
/// terminal. A refusal at start and a failure end with a report, "tintbay: WHAT",
/// and 1.
/// Whenever it ends on what went wrong, the backend keeps that on screen
/// (KeepReportOnScreen); never after a normal end or an end from outside.
int RunTintbay(std::span<const std::string_view> arguments, Backend& backend);

}  // namespace entry
