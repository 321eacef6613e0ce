// Samples of the PC's colours in the text on a terminal: drawn as the screen's
// renderer draws a cell, so that a colour looks as it does in the menus.
#pragma once

#include <memory>

#include "platform/backends/posix_terminal/screen_renderer.hpp"
#include "platform/faces/swatches.hpp"

namespace platform {

class TerminalSwatches final : public Swatches {
 public:
  /// The swatches of output descriptor `fd`: only for a terminal whose terminfo
  /// entry (type `term`, $TERM) has eight colours or more, and when `no_color`
  /// ($NO_COLOR) lets colours be shown. A pipe, a file, a terminal without colours
  /// or of an unknown type get none.
  static std::unique_ptr<TerminalSwatches> Of(int fd, const char* term, const char* no_color);

  bool Write(int colour) override;

 private:
  TerminalSwatches(int fd, TerminalStrings strings) : fd_(fd), renderer_(std::move(strings)) {}

  int fd_;
  ScreenRenderer renderer_;
};

}  // namespace platform
