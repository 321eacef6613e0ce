// The patch job of the menus: asks for the colour, writes the patch script and
// has the patcher change the aircraft file.
#pragma once

#include <optional>
#include <string_view>

#include "patch/failed_job.hpp"
#include "patch/patch_job.hpp"
#include "screen/console.hpp"

namespace patch {

/// Shows the colour menu, then makes the patch of `job` with the colour chosen,
/// the screen shown as it stands while the patcher runs. Tells how the patcher
/// run ended: nullopt when it succeeded.
std::optional<FailedJob> RunPatchJob(screen::Console& console, PatchJob& job, std::string_view aircraft_file,
                                     std::string_view address_text);

}  // namespace patch
