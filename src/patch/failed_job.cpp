/*
 * Turns a failed patcher run or a refused script write into a few words, and draws a stored
 * failure as a two-line notice. The wording functions return strings of their own, which a caller
 * can keep in a FailedJob until the drawing. Only the drawing limits text to the box.
 */
#include "patch/failed_job.hpp"

#include "patcher/contract.hpp"
#include "screen/draw_frame.hpp"

namespace patch {

namespace {

constexpr int kNoticeRow = 13;
constexpr int kNoticeColumn = 2;

// Checked at compile time, so a reason in the patcher's table longer than 27 characters stops the
// build.
constexpr bool EveryReasonFits() {
  for (const patcher::Reason& reason : patcher::kReasons) {
    if (reason.words.size() > kNoticeTextWidth) return false;
  }
  return true;
}
static_assert(EveryReasonFits(), "the notice shows the words of each of the patcher's exit statuses whole");

}  // namespace

std::string NoticeWordsOfRun(const platform::CommandOutcome& outcome) {
  if (outcome.exit_status) {
    if (const patcher::Reason* reason = patcher::ReasonOfExitStatus(*outcome.exit_status)) {
      return std::string(reason->words);
    }
  }
  // Reached without an exit status, or with one the patcher's table does not list.
  return NoticeWords(outcome.reason);
}

std::string NoticeWords(std::string_view reason) {
  if (reason.empty()) reason = "the patcher failed";
  return std::string(reason);
}

std::string NoticeWordsOfWrite(platform::WriteError error, std::string_view name) {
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
  std::string_view first = job.reason;
  std::string_view second;
  if (job.reason.size() > kNoticeTextWidth) {
    // Broken at the last blank that leaves the first line whole, else where it is full.
    const std::size_t blank = first.substr(0, kNoticeTextWidth + 1).rfind(' ');
    // The search takes in index 27, so a word ending exactly at the width stays whole. A blank at
    // 0 would leave the first line empty, so the cut is then at 27.
    const std::size_t end = blank == std::string_view::npos || blank == 0 ? kNoticeTextWidth : blank;
    second = first.substr(end);
    first = first.substr(0, end);
    if (second.starts_with(' ')) second.remove_prefix(1);
  }
  const std::string file_line = job.aircraft_file + " not changed:";
  // The views point into file_line and job.reason, which must outlive the drawing. A reason that
  // needs both lines displaces the file name.
  const std::string_view lines[] = {second.empty() ? std::string_view(file_line) : first,
                                    second.empty() ? first : second};
  screen.SetCursor(kNoticeRow, kNoticeColumn);
  screen::DrawFrame(screen, 15, 4, kNoticeWidth, 4, 0);
  for (int line = 0; line < 2; ++line) {
    screen.SetCursor(kNoticeRow + 1 + line, kNoticeColumn + 2);
    // Cuts what is still too long: a file name over 14 characters costs the end of "not changed:".
    screen.Write(lines[line].substr(0, kNoticeTextWidth));
  }
}

}  // namespace patch
