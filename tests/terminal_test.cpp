// The real terminal layer over a pseudo-terminal pair: the test plays the
// terminal emulator on the master side, the Terminal runs on the slave side.
#include "platform/backends/posix_terminal/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_system/system_calls.hpp"
#include "pty_support.hpp"
#include "screen/screen_buffer.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(10);
constexpr const char* kTerm = "xterm-256color";
constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kDown = "\x1b[B";

// Takes every press it is offered, as the armed function keys do.
struct RecordingInterceptor final : KeyInterceptor {
  bool Intercept(HotKey key) override {
    offered.push_back(key);
    return true;
  }
  std::vector<HotKey> offered;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    screen_.SetColours(15, 1);
    screen_.SetCursor(1, 15);
    screen_.Write("Tintbay. Version 1.01");
  }
  void TearDown() override {
    for (const pid_t child : children_) {  // left by a failed test: never a stopped process behind
      ::kill(-child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Types `bytes` and waits until the program's side can read them: the pair
  // passes them on in the background.
  void Type(std::string_view bytes) {
    Send(bytes);
    pollfd ready{slave_, POLLIN, 0};
    ASSERT_EQ(PollForInput({&ready, 1}, 10000), 1) << "the keys never reached the terminal";
  }

  // What the terminal was sent, read until it holds `expected` (or the deadline).
  std::string OutputUpTo(std::string_view expected) {
    const auto deadline = steady_clock::now() + kDeadline;
    while (output_.find(expected) == std::string::npos && steady_clock::now() < deadline) {
      pollfd ready{master_, POLLIN, 0};
      if (PollForInput({&ready, 1}, 100) != 1) continue;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    const auto at = output_.find(expected);
    if (at == std::string::npos) return std::exchange(output_, {});
    std::string up_to = output_.substr(0, at + expected.size());
    output_.erase(0, at + expected.size());
    return up_to;
  }

  // Resizes the window as an emulator does; the slave is no controlling terminal
  // here, so the signal the kernel would send is raised by hand.
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    ::raise(SIGWINCH);
  }

  bool Canonical() {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
  }

  // Waits until `child` has stopped (true) or has continued (false).
  static void WaitUntil(pid_t child, bool stopped) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, stopped ? WUNTRACED : WCONTINUED), child);
    EXPECT_TRUE(stopped ? WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP : WIFCONTINUED(status)) << status;
  }

  // Runs `body` on a Terminal in a child process of its own group, so that a stop
  // signal stops the child alone; its exit status is body's result.
  pid_t RunInChild(const std::function<int(Terminal&)>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      int status = 2;
      try {
        Terminal terminal(slave_, slave_, kTerm);
        terminal.Show(screen_.picture());
        status = body(terminal);
      } catch (...) {
        status = 3;
      }
      ::_exit(status);
    }
    children_.push_back(child);
    return child;
  }

  int ExitStatus(pid_t child) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, 0);
    std::erase(children_, child);
    if (ended != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  int master_ = -1;
  int slave_ = -1;
  std::vector<pid_t> children_;
  std::string output_;
  screen::ScreenBuffer screen_;
};

TEST_F(TerminalTest, AHangUpEndsTheProgramAsASignalWould) {
  Terminal terminal(slave_, slave_, kTerm);
  ::close(master_);
  master_ = -1;
  try {
    terminal.WaitForInput();
    terminal.ReadKey();
    FAIL() << "the hang-up went unnoticed";
  } catch (const TerminationRequest& request) {
    EXPECT_EQ(request.signal_number, SIGHUP);
  }
}

TEST_F(TerminalTest, ALoneEscapeIsReadOnceNothingFollowsIt) {
  Terminal terminal(slave_, slave_, kTerm);
  Type("\x1b");
  EXPECT_EQ(terminal.ReadKey(), std::nullopt) << "it may begin a sequence";
  terminal.WaitForInput();
  EXPECT_EQ(terminal.ReadKey(), CharacterKey(kEscapeCharacter));
}

TEST_F(TerminalTest, KeysThatArriveWhileInterceptionIsOffAreOrdinaryKeys) {
  Terminal terminal(slave_, slave_, kTerm);
  RecordingInterceptor interceptor;
  terminal.SetInterceptor(&interceptor);

  terminal.SetIntercepting(false);  // a command line runs
  Type(kF10);
  terminal.SetIntercepting(true);
  EXPECT_TRUE(interceptor.offered.empty());
  Type(kF10);
  EXPECT_EQ(terminal.ReadKey(), std::nullopt) << "typed after the run: intercepted, and acted on first";
  EXPECT_EQ(interceptor.offered, std::vector<HotKey>{HotKey::F10});
  EXPECT_EQ(terminal.ReadKey(), KeyOf(PcKey::F10)) << "typed during the run: an ordinary key";
  EXPECT_EQ(terminal.ReadKey(), std::nullopt);
}

TEST_F(TerminalTest, UnderTheEnlargeNoticeMenuKeysAreHeldAndTheFunctionKeysAct) {
  Terminal terminal(slave_, slave_, kTerm);
  RecordingInterceptor interceptor;
  terminal.SetInterceptor(&interceptor);
  terminal.Show(screen_.picture());
  OutputUpTo("Tintbay. Version 1.01");

  Resize(70, 20);
  Type(std::string(kDown) + "\r" + kF10);
  terminal.WaitForInput();  // returns for the intercepted F10 alone
  EXPECT_NE(OutputUpTo("Please enlarge the terminal.").find("Tintbay needs 80x25 (now 70x20)."),
            std::string::npos);
  EXPECT_EQ(interceptor.offered, std::vector<HotKey>{HotKey::F10});
  EXPECT_EQ(terminal.ReadKey(), std::nullopt) << "the intercepted press";
  EXPECT_EQ(terminal.ReadKey(), std::nullopt) << "Down is held while the screen is hidden";
  terminal.Show(screen_.picture());

  Resize(80, 25);
  terminal.WaitForInput();
  const std::string xterm_reset = DescribeTerminal(kTerm, slave_).strings.reset;
  EXPECT_EQ(OutputUpTo("Tintbay. Version 1.01").rfind(xterm_reset, 0), 0u)
      << "nothing was drawn over the notice, and the whole screen comes back";
  EXPECT_EQ(terminal.ReadKey(), KeyOf(PcKey::Down)) << "then the held keys, in order";
  EXPECT_EQ(terminal.ReadKey(), CharacterKey(kEnterCharacter));
}

TEST_F(TerminalTest, AStopGivesTheTerminalBackAndTheContinueTakesItAgain) {
  const TerminalDescription xterm = DescribeTerminal(kTerm, slave_);
  const pid_t child = RunInChild([](Terminal& terminal) {
    for (;;) {
      terminal.WaitForInput();
      if (terminal.ReadKey() == CharacterKey('q')) return 0;
    }
  });
  OutputUpTo("Tintbay. Version 1.01");
  EXPECT_FALSE(Canonical());

  ::kill(child, SIGTSTP);
  WaitUntil(child, true);
  const std::string before_stop = OutputUpTo(xterm.visible_cursor);
  EXPECT_NE(before_stop.find(xterm.strings.reset), std::string::npos) << "plain colours for the shell";
  EXPECT_NE(before_stop.find(xterm.autowrap_on), std::string::npos);
  EXPECT_TRUE(Canonical()) << "lines and echo for the shell";

  ::kill(child, SIGCONT);
  WaitUntil(child, false);
  const std::string repaint = OutputUpTo("Tintbay. Version 1.01");
  EXPECT_NE(repaint.find(xterm.strings.clear), std::string::npos) << "the whole screen again";
  EXPECT_NE(repaint.find(xterm.autowrap_off), std::string::npos);
  EXPECT_FALSE(Canonical()) << "keys one by one again";
  Send("q");
  EXPECT_EQ(ExitStatus(child), 0);
}

TEST_F(TerminalTest, AStopWhileACommandLineRunsStopsTheProgramWithItsChild) {
  const testing_support::ScopedTempDir directory;
  ASSERT_EQ(::mkfifo("gate", 0600), 0);
  // The child program waits at the gate until the test opens it.
  testing_support::WriteFile("wait.exe", "#!/bin/sh\nread line < gate\n", 0755);
  const pid_t child = RunInChild([](Terminal& terminal) {
    PosixCommandInterpreter interpreter;
    terminal.SetIntercepting(false);
    const bool ran = interpreter.Run("wait.exe").succeeded;
    terminal.SetIntercepting(true);
    return ran ? 0 : 1;
  });
  OutputUpTo("Tintbay. Version 1.01");
  int gate = -1;
  const auto deadline = steady_clock::now() + kDeadline;
  while ((gate = ::open("gate", O_WRONLY | O_NONBLOCK)) < 0 && steady_clock::now() < deadline) {
    ::usleep(1000);  // until the child program waits at the gate
  }
  ASSERT_GE(gate, 0);

  ::kill(-child, SIGTSTP);  // to the whole group, as Ctrl+Z does
  WaitUntil(child, true);
  EXPECT_TRUE(Canonical());
  ::kill(-child, SIGCONT);
  WaitUntil(child, false);
  OutputUpTo("Tintbay. Version 1.01");
  EXPECT_FALSE(Canonical());

  ASSERT_EQ(::write(gate, "go\n", 3), 3);
  ::close(gate);
  EXPECT_EQ(ExitStatus(child), 0) << "the run went on to its end";
}

TEST_F(TerminalTest, ATerminalThatCannotMoveItsCursorIsRefused) {
  try {
    Terminal terminal(slave_, slave_, "dumb");
    FAIL() << "a dumb terminal was taken";
  } catch (const TerminalRefused& error) {
    EXPECT_STREQ(error.what(), "terminal cannot move its cursor (TERM=dumb)");
  }
  EXPECT_TRUE(Canonical()) << "the modes untouched";
}

}  // namespace
}  // namespace platform
