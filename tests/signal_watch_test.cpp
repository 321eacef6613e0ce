// The watch on the signals: a file-size limit that fails a write instead of
// killing the program, and a watch that cannot be set up.
#include <gtest/gtest.h>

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
