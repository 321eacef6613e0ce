// A job whose patcher run did not change the aircraft file, and the notice that
// tells so on the next main screen.
#pragma once

#include <string>
#include <string_view>

#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/file_system.hpp"
#include "screen/screen_buffer.hpp"

namespace patch {

struct FailedJob {
  std::string aircraft_file;
  std::string reason;  ///< a few words: "file not found"
};

/// The notice box lies exactly where the smallest part menu goes, 30 columns by 4
/// rows, so that the part menu and its shadow hide every trace of it; its text
/// stands in the columns between the frame and the shadow, in two lines.
inline constexpr int kNoticeWidth = 30;
inline constexpr std::size_t kNoticeTextWidth = kNoticeWidth - 3;

/// The words of a failed job's notice for the patcher's run `outcome`: the words
/// of the patcher's exit status ("file not found") where it gave one of its own,
/// else the interpreter's reason (NoticeWords).
std::string NoticeWordsOfRun(const platform::CommandOutcome& outcome);

/// `reason` as a failed job's notice gives it: "the patcher failed" when there is
/// none.
std::string NoticeWords(std::string_view reason);

/// The words of a failed job's notice when the patch script `name` could not be
/// written for `error`: "ff is read-only", "this folder is read-only", "disk full".
std::string NoticeWordsOfWrite(platform::WriteError error, std::string_view name);

/// The words of a failed job's notice when the patcher said it succeeded but the
/// byte does not hold its new value.
inline constexpr std::string_view kNotWritten = "the byte was not written";

/// Draws the notice of a failed job in a small box where the part menu opens,
/// which covers it completely: "sim2.air not changed:" above the reason, or a
/// reason too long for one line alone in both, broken after a word and cut to fit.
void DrawFailedJobNotice(screen::ScreenBuffer& screen, const FailedJob& job);

}  // namespace patch
