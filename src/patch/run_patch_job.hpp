// The patch job: asks for the colour, writes the patch script and has the
// patcher change the aircraft file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/faces/file_system.hpp"
#include "screen/console.hpp"

namespace patch {

/// A job whose patcher run did not change the aircraft file.
struct FailedJob {
  std::string aircraft_file;
  std::string reason;  ///< a few words: "file not found"
};

/// Shows the colour menu, then writes "ff" and runs the patcher on `aircraft_file`
/// at `address_text`. Tells how the patcher run ended: nullopt when it succeeded.
std::optional<FailedJob> RunPatchJob(screen::Console& console, platform::FileSystem& files,
                                     std::string_view aircraft_file, std::string_view address_text);

/// Draws the notice of a failed job in a small box where the part menu opens,
/// which covers it completely.
void DrawFailedJobNotice(screen::ScreenBuffer& screen, const FailedJob& job);

}  // namespace patch
