// The calls each system makes its own way, as the body built makes them: the
// system's own (linux, darwin), or the generic POSIX one, which offers none of its
// own and leaves every caller to take its way on.
#include "platform/backends/posix_system/system_calls.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backends/posix_system/poll_by_select.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "pty_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

constexpr bool kGeneric = std::string_view(TINTBAY_SYSTEM) == "posix";

TEST(SystemCallsTest, ExchangeNamesSwapsTwoFilesInOneStep) {
  ScopedTempDir dir;
  WriteFile("first", "1");
  WriteFile("second", "2");
  const int error = ExchangeNames("first", "second");
  if (kGeneric) {
    EXPECT_EQ(error, ENOSYS);
    EXPECT_EQ(ReadFile("first"), "1");
    EXPECT_EQ(ReadFile("second"), "2");
  } else {
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(ReadFile("first"), "2");
    EXPECT_EQ(ReadFile("second"), "1");
    // A file put in place where none was is renamed: the exchange must say so.
    EXPECT_EQ(ExchangeNames("first", "missing"), ENOENT);
  }
}

TEST(SystemCallsTest, TheRunningProgramIsThisTestProgramWithoutLinks) {
  const std::string path = RunningProgramPath();
  if (kGeneric) {
    EXPECT_EQ(path, "") << "the generic body names no program";
    return;
  }
  struct stat own {};
  struct stat named {};
  ASSERT_EQ(::stat(TINTBAY_TESTS_PROGRAM, &own), 0);
  ASSERT_EQ(::stat(path.c_str(), &named), 0) << path;
  EXPECT_TRUE(own.st_dev == named.st_dev && own.st_ino == named.st_ino) << path;
  char resolved[PATH_MAX];
  ASSERT_NE(::realpath(path.c_str(), resolved), nullptr);
  EXPECT_EQ(path, resolved) << "absolute, without links or dot steps";
}

TEST(SystemCallsTest, FlushToStorageTellsTheErrno) {
  ScopedTempDir dir;
  UniqueFd file(::open("file", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(WriteAll(file.get(), "data"));
  EXPECT_EQ(FlushToStorage(file.get()), 0);
  EXPECT_EQ(FlushToStorage(-1), EBADF);
}

// The program waits for its terminal, the signals' wake pipe beside it, with the
// system's wait; select() is the one that serves terminals on every system.
TEST(SystemCallsTest, TheWaitsForInputServeATerminal) {
  struct Wait {
    const char* name;
    int (*wait)(std::span<pollfd>, int);
  };
  for (const Wait& wait : {Wait{"the system's wait", PollForInput}, Wait{"by select", PollBySelect}}) {
    SCOPED_TRACE(wait.name);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    UniqueFd terminal(master);
    UniqueFd program_side(slave);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    UniqueFd idle(pipe_ends[0]);
    UniqueFd idle_writer(pipe_ends[1]);
    pollfd ready[3] = {{-1, POLLIN, 0}, {idle.get(), POLLIN, 0}, {slave, POLLIN, 0}};

    EXPECT_EQ(wait.wait(std::span<pollfd>(ready), 50), 0) << "nothing typed: the time runs out";
    ASSERT_TRUE(WriteAll(master, "x\n"));
    EXPECT_EQ(wait.wait(std::span<pollfd>(ready), 10000), 1);
    EXPECT_EQ(ready[0].revents, 0) << "a negative descriptor is passed over";
    EXPECT_EQ(ready[1].revents, 0);
    EXPECT_NE(ready[2].revents & POLLIN, 0);
    char line[2];
    ASSERT_EQ(::read(slave, line, sizeof line), 2);

    terminal.Close();  // the terminal goes away: the program must wake to see it
    EXPECT_EQ(wait.wait(std::span<pollfd>(ready), 10000), 1);
    EXPECT_NE(ready[2].revents & (POLLIN | POLLHUP | POLLERR), 0);
  }
}

TEST(SystemCallsTest, TheWaitBySelectRefusesADescriptorBeyondItsSet) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_cur <= FD_SETSIZE) {
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, FD_SETSIZE + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  UniqueFd reader(pipe_ends[0]);
  UniqueFd writer(pipe_ends[1]);
  UniqueFd high(::dup2(reader.get(), FD_SETSIZE));
  ASSERT_EQ(high.get(), FD_SETSIZE) << std::strerror(errno);
  ASSERT_TRUE(WriteAll(writer.get(), "x"));
  pollfd ready{high.get(), POLLIN, 0};
  errno = 0;
  EXPECT_EQ(PollBySelect({&ready, 1}, 0), -1);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
}  // namespace platform
