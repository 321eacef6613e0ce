// One program at a time in a directory: the lock on the directory itself, met in
// this process and in another, and no file made for it.
#include <gtest/gtest.h>

#include "platform/backends/posix_system/directory_lock.hpp"
#include "platform/faces/failure.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Entries;
using testing_support::Exists;
using testing_support::InChild;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(DirectoryLockTest, OneHolderAtATimeInADirectory) {
  ScopedTempDir other;
  ScopedTempDir dir;
  {
    const DirectoryLock first;
    EXPECT_FALSE(first.busy());
    EXPECT_TRUE(DirectoryLock().busy()) << "a second holder in this process";
    EXPECT_TRUE(InChild([] { return DirectoryLock().busy(); })) << "and in another";
    EXPECT_FALSE(DirectoryLock(other.path().string()).busy()) << "another directory is free";
  }
  EXPECT_FALSE(DirectoryLock().busy()) << "free again once its holder is gone";
  EXPECT_TRUE(Entries().empty()) << "no file for the lock";
  try {
    DirectoryLock missing("no-such-directory");
    ADD_FAILURE() << "a missing directory was locked";
  } catch (const PlatformFailure& failure) {
    EXPECT_EQ(failure.failure(), Failure::PathFileAccess);
  }
}

}  // namespace
}  // namespace platform
