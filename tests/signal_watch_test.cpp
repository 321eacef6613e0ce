// The watch on the signals: a file-size limit that fails a write instead of
// killing the program, a program started under the watch that starts as a new
// one, and a watch that cannot be set up.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/posix_system/signals.hpp"
#include "platform/faces/failure.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::ChildRun;
using testing_support::Entries;
using testing_support::InChild;
using testing_support::kInstall;
using testing_support::LeaveDescriptors;
using testing_support::LimitFileSize;
using testing_support::ReadFile;
using testing_support::RunInChild;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(SignalWatchTest, AFileSizeLimitFailsTheCopyInsteadOfKillingTheProgram) {
  ScopedTempDir dir;
  WriteFile("tintbay.ovl", std::string(256 * 1024, 'p'), 0755);
  const ChildRun run = RunInChild(
      kInstall, [] { LimitFileSize(64 * 1024, /*kill=*/true); }, /*watch_signals=*/true);
  EXPECT_EQ(run.signal, 0) << "not killed";
  EXPECT_FALSE(run.outcome.succeeded);
  EXPECT_EQ(run.outcome.reason, "no room for d.exe");
  EXPECT_EQ(Entries(), std::vector<std::string>{"tintbay.ovl"});
}

// The started program shares the program's memory until it becomes the other
// one: none of the watch's handlers may run there, and it starts with no signal
// blocked and none of the signals the watch ignores (SIGXFSZ) ignored.
TEST(SignalWatchTest, AProgramStartedUnderTheWatchStartsAsANewProgram) {
  ScopedTempDir dir;
  // The shell becomes grep, which reads what it was started with.
  WriteFile("show.exe", "#!/bin/sh\nexec grep -E '^Sig(Blk|Ign):' /proc/self/status\n", 0755);
  const ChildRun run = RunInChild(
      "show.exe >signals.txt",
      [] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
      },
      /*watch_signals=*/true);
  ASSERT_TRUE(run.outcome.succeeded) << run.outcome.reason;
  std::istringstream lines(ReadFile("signals.txt"));
  std::string field;
  std::string mask;
  int fields = 0;
  while (lines >> field >> mask) {
    SCOPED_TRACE(field + " " + mask);
    const unsigned long long bits = std::strtoull(mask.c_str(), nullptr, 16);
    if (field == "SigBlk:") {
      EXPECT_EQ(bits, 0u) << "no signal blocked";
    } else {
      EXPECT_EQ(bits & (1ull << (SIGXFSZ - 1)), 0u) << "SIGXFSZ at its default";
    }
    ++fields;
  }
  EXPECT_EQ(fields, 2);
}

TEST(SignalWatchTest, NoDescriptorForItsPipeIsTooManyFiles) {
  EXPECT_TRUE(InChild([] {
    LeaveDescriptors(1);
    try {
      const SignalWatch watch;
    } catch (const PlatformFailure& failure) {
      return failure.failure() == Failure::TooManyFiles;
    }
    return false;
  }));
}

}  // namespace
}  // namespace platform
