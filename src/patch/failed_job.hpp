// A job whose patcher run did not change the aircraft file, and the notice that
// tells so on the next main screen.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen_buffer.hpp"

namespace patch {

struct FailedJob {
  std::string aircraft_file;
  std::string reason;  ///< a few words, at most kNoticeTextWidth: "file not found"
};

/// The notice box lies exactly where the smallest part menu goes, 30 columns by 4
/// rows, so that the part menu and its shadow hide every trace of it; its text
/// stands in the columns between the frame and the shadow.
inline constexpr int kNoticeWidth = 30;
inline constexpr std::size_t kNoticeTextWidth = kNoticeWidth - 3;

/// The words of a failed job's notice for `message`: its last part after ": "
/// ("d.exe: sim2.air: file not found" gives "file not found"), cut to fit the box.
std::string NoticeReason(std::string_view message);

/// Draws the notice of a failed job in a small box where the part menu opens,
/// which covers it completely.
void DrawFailedJobNotice(screen::ScreenBuffer& screen, const FailedJob& job);

}  // namespace patch
