// Samples of the PC's colours in the text on the Windows console: written in the
// console's own cell attributes, which are the PC's.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/faces/swatches.hpp"

namespace platform {

class ConsoleSwatches final : public Swatches {
 public:
  /// The swatches of `output`: only for a console, and when `no_color` ($NO_COLOR)
  /// lets colours be shown. A pipe or a file gets none.
  static std::unique_ptr<ConsoleSwatches> Of(HANDLE output, const char* no_color);

  bool Write(int colour) override;

 private:
  explicit ConsoleSwatches(HANDLE output) : output_(output) {}

  HANDLE output_;
};

}  // namespace platform
