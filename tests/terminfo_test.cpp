// What the terminal layer takes from terminfo, over entries of the test's own
// compiled with tic: padding, reverse video, no cursor addressing, unknown types.
#include "platform/backends/posix_terminal/terminfo.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "temp_dir.hpp"

namespace platform {
namespace {

// Two entries in the manner of a VT100: delays after every control string, and
// reverse video by `rev` or, for the second, by standout alone.
constexpr const char* kEntries =
    "tintbay-padded|a terminal that needs padding,\n"
    "\tam, cols#80, lines#25,\n"
    "\tbold=\\E[1m$<2>, clear=\\E[H\\E[J$<50>, cup=\\E[%i%p1%d;%p2%dH$<5>,\n"
    "\trev=\\E[7m$<2>, rmam=\\E[?7l, sgr0=\\E[m\\017$<2>, smam=\\E[?7h,\n"
    "\tsmso=\\E[1;7m$<2/>, kf1=\\EOP$<1*>,\n"
    "tintbay-standout|reverse video by standout only,\n"
    "\tcup=\\E[%i%p1%d;%p2%dH, smso=\\E[7m, sgr0=\\E[m,\n";

// The entries are found through the TERMINFO variable, which curses consults before its system
// directories. SetUp compiles kEntries into a db directory under the temporary one and points the
// variable there, and TearDown puts the earlier value back so that later tests see the environment
// they started with.
class TerminfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name is relative here and in the tic command, so both depend on the current directory,
    // which the shell inherits from the test.
    testing_support::WriteFile("entries.src", kEntries);
    const std::string compile = "tic -o " + directory_.path().string() + "/db entries.src 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << "tic could not compile the test's entries";
    const char* previous = std::getenv("TERMINFO");
    // The value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable is changed.
    if (previous != nullptr) previous_ = previous;
    ::setenv("TERMINFO", (directory_.path() / "db").c_str(), 1);
  }
  void TearDown() override {
    // An empty optional stands for a variable that was not set, which is different from one set to
    // an empty string, so it is removed again rather than set.
    if (previous_) {
      ::setenv("TERMINFO", previous_->c_str(), 1);
    } else {
      ::unsetenv("TERMINFO");
    }
  }

  testing_support::ScopedTempDir directory_;
  std::optional<std::string> previous_;
};

TEST_F(TerminfoTest, PaddingNeverReachesTheTerminal) {
  const TerminalDescription padded = DescribeTerminal("tintbay-padded", STDOUT_FILENO);
  // The entry's cup holds %i, which adds one to both parameters. Row 3 and column 4 must still
  // come out as 3;4, so the 1-based position may not be raised a second time.
  EXPECT_EQ(padded.strings.move(3, 4), "\x1b[3;4H");
  EXPECT_EQ(padded.strings.clear, "\x1b[H\x1b[J");
  // The shift-in character \017 stands before the delay and belongs to the string, so it stays
  // while $<2> goes.
  EXPECT_EQ(padded.strings.reset, "\x1b[m\x0f");
  EXPECT_EQ(padded.strings.bold, "\x1b[1m");
  EXPECT_EQ(padded.strings.reverse, "\x1b[7m");
  // kf1 is the one key the entry defines, so a second element would mean that an absent capability
  // was taken for a key.
  ASSERT_EQ(padded.keys.size(), 1u);
  EXPECT_EQ(padded.keys[0].first, "\x1bOP") << "a key's string is compared without its padding";
}

TEST_F(TerminfoTest, WithoutColoursTheBarsUseReverseVideoOrElseStandout) {
  const TerminalDescription padded = DescribeTerminal("tintbay-padded", STDOUT_FILENO);
  // The entry has no colour count, so whatever value stands for the absent number has to lie below
  // 8.
  EXPECT_LT(padded.strings.colours, 8);
  EXPECT_EQ(padded.strings.reverse, "\x1b[7m") << "rev before smso";
  // This entry has no rev, so the string can come from smso alone. In the padded entry smso is
  // \E[1;7m, which is how the check above tells the two sources apart.
  EXPECT_EQ(DescribeTerminal("tintbay-standout", STDOUT_FILENO).strings.reverse, "\x1b[7m");
}

TEST_F(TerminfoTest, OnlyWellFormedDelaysAreTakenOut) {
  // A delay is $<, a number with an optional decimal part, optional * and / marks, and a closing
  // >. Text that lacks the number or the closing bracket stays as it is. In $$<1> the first dollar
  // sign is plain text and the rest is a delay, which leaves one $.
  for (const auto& [capability, expected] : std::initializer_list<std::pair<const char*, const char*>>{
           {"a$<5>b", "ab"},
           {"a$<2.5*/>b", "ab"},
           {"$<10/>", ""},
           {"a$<b>c", "a$<b>c"},
           {"a$<5", "a$<5"},
           {"$$<1>", "$"},
           {"$<>", "$<>"},
       }) {
    EXPECT_EQ(WithoutPadding(capability), expected) << capability;
  }
}

TEST_F(TerminfoTest, UnsetAndUnknownTypesAreTakenForAnsiAndSaySo) {
  const TerminalDescription unknown = DescribeTerminal("tintbay-no-such-terminal", STDOUT_FILENO);
  EXPECT_EQ(unknown.strings.move(3, 4), "\x1b[3;4H");
  EXPECT_EQ(unknown.assumption,
            "unknown terminal type \"tintbay-no-such-terminal\"; assumed an ANSI terminal");
  // A null pointer and an empty string must give the same note as each other, and a different one
  // from a name that terminfo does not know.
  EXPECT_EQ(DescribeTerminal(nullptr, STDOUT_FILENO).assumption, "TERM not set; assumed an ANSI terminal");
  EXPECT_EQ(DescribeTerminal("", STDOUT_FILENO).assumption, "TERM not set; assumed an ANSI terminal");
  const TerminalDescription known = DescribeTerminal("tintbay-padded", STDOUT_FILENO);
  EXPECT_EQ(known.assumption, "");
  EXPECT_TRUE(known.moves_cursor);
}

TEST_F(TerminfoTest, ADumbTerminalCannotMoveItsCursor) {
  // The extra entry goes into the same db directory that SetUp made, so the TERMINFO value already
  // in force finds it too.
  testing_support::WriteFile("dumb.src",
                             "tintbay-dumb|no cursor addressing,\n\tam, cols#80, bel=^G, cr=\\r,\n");
  ASSERT_EQ(std::system(("tic -o " + directory_.path().string() + "/db dumb.src 2>&1").c_str()), 0);
  const TerminalDescription dumb = DescribeTerminal("tintbay-dumb", STDOUT_FILENO);
  // The entry has no cup, and that absence is what makes moves_cursor false.
  EXPECT_FALSE(dumb.moves_cursor);
  EXPECT_EQ(dumb.assumption, "") << "a known type, refused rather than assumed to be ANSI";
}

}  // namespace
}  // namespace platform
