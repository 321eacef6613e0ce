// The patch job: asks for the colour, writes the patch script and has the
// patcher change the aircraft file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "patch/patch_request.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/file_system.hpp"
#include "screen/console.hpp"

namespace patch {

/// A job whose patcher run did not change the aircraft file.
struct FailedJob {
  std::string aircraft_file;
  std::string reason;  ///< a few words: "file not found"
};

/// Shows the colour menu, then makes the patch of ApplyPatch with the colour chosen.
std::optional<FailedJob> RunPatchJob(screen::Console& console, platform::FileSystem& files,
                                     std::string_view aircraft_file, std::string_view address_text);

/// Writes "ff" for `request` and has `interpreter` run the patcher on it. Tells
/// how the patcher run ended: nullopt when it succeeded.
std::optional<FailedJob> ApplyPatch(platform::CommandInterpreter& interpreter, platform::FileSystem& files,
                                    const PatchRequest& request);

/// The words of a failed job's notice for `message`: its last part after ": "
/// ("d.exe: sim2.air: file not found" gives "file not found"), cut to fit the box.
std::string NoticeReason(std::string_view message);

/// Draws the notice of a failed job in a small box where the part menu opens,
/// which covers it completely.
void DrawFailedJobNotice(screen::ScreenBuffer& screen, const FailedJob& job);

}  // namespace patch
