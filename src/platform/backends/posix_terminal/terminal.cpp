#include "platform/backends/posix_terminal/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_calls.hpp"

namespace platform {

namespace {

// What the screen is shown in, in the words that tell of it.
constexpr std::string_view kTerminal = "terminal";

// What a crash handler restores: it can only use what is ready beforehand.
termios g_crash_modes{};
int g_crash_fd = -1;
char g_crash_reset[128] = {};
std::size_t g_crash_reset_length = 0;

void RestoreAfterCrash(int signal_number) {
  if (g_crash_fd >= 0) {
    ::tcsetattr(g_crash_fd, TCSANOW, &g_crash_modes);
    [[maybe_unused]] const ssize_t ignored = ::write(g_crash_fd, g_crash_reset, g_crash_reset_length);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The terminal window's size; nullopt when the terminal does not tell.
std::optional<WindowSize> WindowSizeOf(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return WindowSize{.columns = size.ws_col, .rows = size.ws_row};
}

// Waits until the terminal's input or, when `wake` is not -1, the signals' wake
// pipe can be read, at most `timeout` milliseconds: -1 for as long as it takes, 0
// not at all. The one wait of the terminal on its descriptors.
struct Ready {
  int result;  ///< poll's: 0 when the time ran out, -1 on an error
  bool input;  ///< the input has bytes, or has ended
};

Ready WaitForDescriptors(int input, int wake, int timeout) {
  pollfd ready[2] = {{input, POLLIN, 0}, {wake, POLLIN, 0}};
  const int result = PollForInput({ready, wake >= 0 ? 2u : 1u}, timeout);
  return {result, result > 0 && (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0};
}

// Keys one by one and unechoed; Ctrl+C still interrupts, and the program cleans up
// after it as after F10; Ctrl+Z still stops it.
termios ProgramModes(const termios& shell) {
  termios modes = shell;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// A program continued in the background is stopped again here (SIGTTOU) until it
// is brought to the foreground; the continue signal then interrupts the call.
// 0 when the modes are set, else the errno.
int SetModes(int fd, int when, const termios& modes) {
  while (::tcsetattr(fd, when, &modes) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

std::string WhyNotATerminal(int input, int output) {
  if (::isatty(input) && ::isatty(output)) return {};
  return "not a terminal (standard input and output must be a terminal)";
}

Terminal::Terminal(int input, int output, const char* term)
    : input_(input),
      output_(output),
      description_(DescribeTerminal(term, output)),
      renderer_(description_.strings),
      decoder_([&] {
        KeyDecoderOptions options = KeyDecoderOptionsFor(term != nullptr ? term : "");
        options.terminfo_keys = description_.keys;
        return options;
      }()),
      signals_(this) {
  if (const std::string why = WhyNotATerminal(input, output); !why.empty()) throw TerminalRefused(why);
  if (const auto size = WindowSizeOf(output); size && !size->HoldsTheScreen())
    throw TooSmall(kTerminal, *size);
  if (!description_.moves_cursor) {
    throw TerminalRefused("terminal cannot move its cursor (TERM=" + std::string(term) + ")");
  }
  int error = ::tcgetattr(input, &saved_) == 0 ? 0 : errno;
  program_modes_ = ProgramModes(saved_);
  if (error == 0) error = SetModes(input, TCSADRAIN, program_modes_);  // keys typed ahead are kept
  if (error != 0) throw TerminalRefused(std::string("cannot set up the terminal: ") + std::strerror(error));

  const std::string reset =
      description_.strings.reset + description_.visible_cursor + description_.autowrap_on + "\r\n";
  g_crash_modes = saved_;
  g_crash_fd = input;
  g_crash_reset_length = std::min(reset.size(), sizeof g_crash_reset);
  std::memcpy(g_crash_reset, reset.data(), g_crash_reset_length);
  for (int signal_number : kCrashSignals) std::signal(signal_number, RestoreAfterCrash);

  // Writing into the last column of the last row must not scroll.
  Write(description_.autowrap_off);
}

Terminal::~Terminal() {
  const Picture last{last_cells_, last_cursor_row_, last_cursor_column_};
  Write(renderer_.RenderFinal(last) + description_.autowrap_on + description_.keypad_off +
        description_.visible_cursor);
  SetModes(input_, TCSAFLUSH, saved_);  // keys left unread do not go on to the shell
  for (int signal_number : kCrashSignals) std::signal(signal_number, SIG_DFL);
  g_crash_fd = -1;
}

void Terminal::Write(const std::string& bytes) {
  // A failed write means the terminal is gone: there is no one left to show anything to.
  WriteAll(output_, bytes);
}

void Terminal::Show(const Picture& picture) {
  std::copy(picture.cells.begin(), picture.cells.end(), last_cells_.begin());
  last_cursor_row_ = picture.cursor_row;
  last_cursor_column_ = picture.cursor_column;
  if (!too_small_) Write(renderer_.Render(picture));
}

void Terminal::Accept(const std::vector<Key>& keys) {
  for (const Key& key : keys) Keyboard::Accept(key);
}

// Reads whatever the terminal has sent, without waiting.
void Terminal::TakeInput() {
  std::vector<Key> keys;
  for (;;) {
    if (!WaitForDescriptors(input_, -1, 0).input) break;
    char buffer[4096];
    const ssize_t got = ::read(input_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      hung_up_ = true;  // the terminal went away
      break;
    }
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys);
  }
  Accept(keys);
}

// A terminal gone ends the program as its hang-up signal does.
void Terminal::ThrowIfEnding() {
  if (hung_up_) throw TerminationRequest{SIGHUP};
}

void Terminal::WaitForInput() {
  for (;;) {
    ThrowIfEnding();
    // The signals recorded since the last look, also those whose wake a command
    // line's wait took: the program acts on them before it waits again.
    const bool resized = signals_.TakeResize();
    ThrowIfTerminationRequested();
    StopIfRequested();
    ThrowIfTerminationRequested();  // asked while the program was stopped
    if (resized) ShowAll();
    if (Readable()) return;
    const Ready ready =
        WaitForDescriptors(input_, signals_.wake_fd(), decoder_.Pending() ? kEscapeTimeoutMs : -1);
    if (ready.result < 0 && errno != EINTR) return;
    if (ready.result == 0) {
      std::vector<Key> keys;
      decoder_.Timeout(keys);
      Accept(keys);
      continue;
    }
    // Taken in here, so that keys held back under the notice meet the interception now.
    if (ready.input) TakeInput();
  }
}

// Sends the whole screen again, or the notice while the terminal is too small for it.
void Terminal::ShowAll() {
  const auto size = WindowSizeOf(output_);
  too_small_ = size && !size->HoldsTheScreen();
  HoldKeys(too_small_);
  renderer_.Invalidate();
  if (too_small_) {
    const auto notice = TooSmallNotice(kTerminal, *size);
    Write(description_.strings.reset + description_.strings.clear + notice[0] + "\r\n" + notice[1]);
  } else {
    Show(Picture{last_cells_, last_cursor_row_, last_cursor_column_});
  }
}

void Terminal::BeforeStop() {
  // The picture stays; the shell's lines come below it, in plain colours, with the
  // modes, autowrap and cursor as the shell had them.
  std::string bytes = description_.strings.reset;
  if (!too_small_) bytes += description_.strings.move(kScreenRows, 1);
  Write(bytes + "\r\n" + description_.autowrap_on + description_.keypad_off + description_.visible_cursor);
  SetModes(input_, TCSADRAIN, saved_);
}

// The modes to leave at the end stay those found at start: read again here, they
// could be those of the shell's line editor, which sets its own while it prompts.
void Terminal::AfterContinue() {
  SetModes(input_, TCSADRAIN, program_modes_);
  Write(description_.autowrap_off);
  ShowAll();
}

}  // namespace platform
