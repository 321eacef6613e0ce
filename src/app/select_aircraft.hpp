// The main screen: backdrop, title, status line and the aircraft menu.
#pragma once

#include "patch/failed_job.hpp"
#include "screen/console.hpp"

namespace app {

inline constexpr std::string_view kTitle = "Tintbay. Version 1.01";

/// Clears the screen, draws the main screen (with the notice of `failed_job`, if
/// any) and returns the chosen aircraft number, 1 to 8.
int SelectAircraft(screen::Console& console, const patch::FailedJob* failed_job = nullptr);

}  // namespace app
