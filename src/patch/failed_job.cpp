#include "patch/failed_job.hpp"

#include "patcher/contract.hpp"
#include "screen/draw_frame.hpp"

namespace patch {

namespace {

constexpr int kNoticeRow = 13;
constexpr int kNoticeColumn = 2;

constexpr bool EveryReasonFits() {
  for (const patcher::Reason& reason : patcher::kReasons) {
    if (reason.words.size() > kNoticeTextWidth) return false;
  }
  return true;
}
static_assert(EveryReasonFits(), "the notice shows the words of each of the patcher's exit statuses whole");

}  // namespace

std::string ReasonOfRun(const platform::CommandOutcome& outcome) {
  if (outcome.exit_status) {
    if (const patcher::Reason* reason = patcher::ReasonOfExitStatus(*outcome.exit_status)) {
      return std::string(reason->words);
    }
  }
  return ReasonWords(outcome.reason);
}

std::string ReasonWords(std::string_view reason) {
  return std::string(reason.empty() ? std::string_view("the patcher failed") : reason);
}

std::string ReasonOfWrite(platform::WriteError error, std::string_view name) {
  using platform::WriteError;
  const std::string file(name);
  switch (error) {
    case WriteError::ReadOnlyFile: return file + " is read-only";
    case WriteError::NotAFile: return file + " is not a file";
    case WriteError::InUse: return file + " is in use";
    case WriteError::ReadOnlyFolder: return "this folder is read-only";
    case WriteError::DiskFull: return std::string(patcher::ReasonOf(platform::FileError::DiskFull).words);
    case WriteError::TooManyFiles:
      return std::string(patcher::ReasonOf(platform::FileError::TooManyFiles).words);
    case WriteError::CannotWrite: break;
  }
  return file + " cannot be written";
}

void DrawFailedJobNotice(screen::ScreenBuffer& screen, const FailedJob& job) {
  screen.SetCursor(kNoticeRow, kNoticeColumn);
  screen::DrawFrame(screen, 15, 4, kNoticeWidth, 4, 0);
  screen.SetCursor(kNoticeRow + 1, kNoticeColumn + 2);
  screen.Write(job.aircraft_file + " not changed:");
  screen.SetCursor(kNoticeRow + 2, kNoticeColumn + 2);
  screen.Write(std::string_view(job.reason).substr(0, kNoticeTextWidth));
}

}  // namespace patch
