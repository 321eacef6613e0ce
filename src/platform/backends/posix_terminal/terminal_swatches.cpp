#include "platform/backends/posix_terminal/terminal_swatches.hpp"

#include <unistd.h>

#include <string_view>

#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_terminal/terminfo.hpp"

namespace platform {

namespace {

// Two full blocks in the colour, on black.
constexpr std::string_view kBlocks = "\xDB\xDB";

}  // namespace

std::unique_ptr<TerminalSwatches> TerminalSwatches::Of(int fd, const char* term, const char* no_color) {
  if (!ColoursAllowed(no_color) || ::isatty(fd) == 0) return nullptr;
  TerminalDescription description = DescribeTerminal(term, fd);
  // Of a type it does not know the program cannot tell whether it has colours.
  if (!description.assumption.empty() || description.strings.colours < 8) return nullptr;
  return std::unique_ptr<TerminalSwatches>(new TerminalSwatches(fd, std::move(description.strings)));
}

bool TerminalSwatches::Write(int colour) {
  return WriteAll(fd_, renderer_.RenderInline(kBlocks, static_cast<std::uint8_t>(colour)));
}

}  // namespace platform
