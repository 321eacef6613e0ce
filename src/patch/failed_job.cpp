#include "patch/failed_job.hpp"

#include "platform/faces/byte_files.hpp"
#include "screen/draw_frame.hpp"

namespace patch {

namespace {

constexpr int kNoticeRow = 13;
constexpr int kNoticeColumn = 2;
// The words that end the patcher's error lines are made to fit the notice whole.
static_assert(platform::kMaxErrorWords == kNoticeTextWidth);

}  // namespace

std::string NoticeReason(std::string_view message) {
  const auto colon = message.rfind(": ");
  if (colon != std::string_view::npos) message.remove_prefix(colon + 2);
  if (message.empty()) message = "the patcher failed";
  return std::string(message.substr(0, kNoticeTextWidth));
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
