#include "patch/run_patch_job.hpp"

#include "colours/select_colour.hpp"
#include "patch/patch_request.hpp"
#include "platform/faces/byte_files.hpp"
#include "screen/draw_frame.hpp"

namespace patch {

namespace {

// The notice box lies exactly where the smallest part menu goes, 30 columns by 4
// rows at (13, 2), so the part menu and its shadow hide every trace of it.
constexpr int kNoticeRow = 13;
constexpr int kNoticeColumn = 2;
constexpr int kNoticeWidth = 30;
constexpr int kNoticeTextWidth = kNoticeWidth - 3;
// The words that end the patcher's error lines are made to fit the notice whole.
static_assert(platform::kMaxErrorWords == kNoticeTextWidth);

}  // namespace

std::string NoticeReason(std::string_view message) {
  const auto colon = message.rfind(": ");
  if (colon != std::string_view::npos) message.remove_prefix(colon + 2);
  if (message.empty()) message = "the patcher failed";
  return std::string(message.substr(0, kNoticeTextWidth));
}

std::optional<FailedJob> RunPatchJob(screen::Console& console, platform::FileSystem& files,
                                     std::string_view aircraft_file, std::string_view address_text) {
  const std::string_view colour_code = colours::SelectColour(console);
  // From here on nothing draws or reads a key, so the job always completes.
  return ApplyPatch(console, files, PatchRequest{aircraft_file, address_text, colour_code});
}

std::optional<FailedJob> ApplyPatch(platform::CommandInterpreter& interpreter, platform::FileSystem& files,
                                    const PatchRequest& request) {
  files.WriteTextFile(kScriptFile, PatchScript(request));
  const platform::CommandOutcome outcome = interpreter.Run(PatcherCommandLine(request));
  if (outcome.succeeded) return std::nullopt;
  return FailedJob{std::string(request.aircraft_file), NoticeReason(outcome.reason)};
}

void DrawFailedJobNotice(screen::ScreenBuffer& screen, const FailedJob& job) {
  screen.SetCursor(kNoticeRow, kNoticeColumn);
  screen::DrawFrame(screen, 15, 4, kNoticeWidth, 4, 0);
  screen.SetCursor(kNoticeRow + 1, kNoticeColumn + 2);
  screen.Write(job.aircraft_file + " not changed:");
  screen.SetCursor(kNoticeRow + 2, kNoticeColumn + 2);
  screen.Write(job.reason);
}

}  // namespace patch
