/*
 * Shows a colour sample by switching the console's text attribute, writing two blocks and
 * switching back.
 */
#include "platform/backends/win32_console/console_swatches.hpp"

namespace platform {

namespace {

// Two full blocks in the colour, on black.
constexpr wchar_t kBlocks[] = L"\u2588\u2588";
constexpr DWORD kBlockCount = 2;

}  // namespace

std::unique_ptr<ConsoleSwatches> ConsoleSwatches::Of(HANDLE output, const char* no_color) {
  DWORD mode = 0;
  // GetConsoleMode fails for a pipe or a file; the mode it reads is not needed.
  if (!ColoursAllowed(no_color) || ::GetConsoleMode(output, &mode) == 0) return nullptr;
  return std::unique_ptr<ConsoleSwatches>(new ConsoleSwatches(output));
}

bool ConsoleSwatches::Write(int colour) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info) == 0) return false;
  ::SetConsoleTextAttribute(output_, static_cast<WORD>(colour));
  DWORD written = 0;
  // The result is held until the old attributes are back, so a failed or short write restores them
  // too.
  const bool wrote =
      ::WriteConsoleW(output_, kBlocks, kBlockCount, &written, nullptr) != 0 && written == kBlockCount;
  ::SetConsoleTextAttribute(output_, info.wAttributes);
  return wrote;
}

}  // namespace platform
