// Samples of the colours in text over a pseudo-terminal pair and a pipe: which
// outputs get them, and the bytes a terminal is sent for one.
#include "platform/backends/posix_terminal/terminal_swatches.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "pty_support.hpp"

namespace platform {
namespace {

class TerminalSwatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::pipe(pipe_), 0);
  }
  void TearDown() override {
    for (int fd : {master_, slave_, pipe_[0], pipe_[1]}) ::close(fd);
  }

  int master_ = -1;
  int slave_ = -1;
  int pipe_[2] = {-1, -1};
};

TEST_F(TerminalSwatchesTest, OnlyATerminalWithColoursGetsThemAndOnlyWithoutNoColor) {
  struct Case {
    const char* what;
    bool terminal;
    const char* term;
    const char* no_color;
    bool shown;
  };
  for (const Case& c : {
           Case{"a terminal with colours", true, "xterm-256color", nullptr, true},
           Case{"NO_COLOR empty counts as unset", true, "xterm-256color", "", true},
           Case{"eight colours are enough", true, "xterm", nullptr, true},
           Case{"NO_COLOR set", true, "xterm-256color", "1", false},
           Case{"a terminal without colours", true, "vt100", nullptr, false},
           Case{"a dumb terminal", true, "dumb", nullptr, false},
           Case{"an unknown type", true, "tintbay-no-such-terminal", nullptr, false},
           Case{"TERM unset", true, nullptr, nullptr, false},
           Case{"a pipe", false, "xterm-256color", nullptr, false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TerminalSwatches::Of(c.terminal ? slave_ : pipe_[1], c.term, c.no_color) != nullptr, c.shown);
  }
}

TEST_F(TerminalSwatchesTest, ASampleIsTwoBlocksInThePcColourThenPlainAgain) {
  const auto swatches = TerminalSwatches::Of(slave_, "xterm-256color", nullptr);
  ASSERT_NE(swatches, nullptr);
  ASSERT_TRUE(swatches->Write(3));   // cyan: the terminal's colour 6
  ASSERT_TRUE(swatches->Write(14));  // yellow: the bright half of its colour 3
  // xterm-256color's own setaf, setab and sgr0 (which also ends the alternate charset).
  const std::string expected =
      "\x1b[36m\x1b[40m██\x1b(B\x1b[m"
      "\x1b[93m\x1b[40m██\x1b(B\x1b[m";
  // The pair passes the bytes on in the background, maybe in pieces.
  std::string sent;
  pollfd ready{master_, POLLIN, 0};
  while (sent.size() < expected.size() && ::poll(&ready, 1, 10000) == 1) {
    char bytes[256];
    const ssize_t got = ::read(master_, bytes, sizeof bytes);
    if (got <= 0) break;
    sent.append(bytes, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(sent, expected);
}

}  // namespace
}  // namespace platform
