// The program's own files on a POSIX file system, in a scratch directory: the DOS
// rule for file names, "ff" made anew whole, and the words of every failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_dos/system_errors.hpp"
#include "platform/faces/failure.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Entries;
using testing_support::Exists;
using testing_support::InChild;
using testing_support::LimitFileSize;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(DosNamesTest, FindsAFileWhateverTheCaseOfItsName) {
  ScopedTempDir dir;
  WriteFile("SIM2.AIR", "x");
  WriteFile("Tintbay.Ovl", "x");
  EXPECT_EQ(FindDosName("sim2.air"), "SIM2.AIR");
  EXPECT_EQ(FindDosName("SIM2.AIR"), "SIM2.AIR");
  EXPECT_EQ(FindDosName("tintbay.ovl"), "Tintbay.Ovl");
  EXPECT_EQ(FindDosName("sim3.air"), std::nullopt);
  WriteFile("sim2.air", "y");
  EXPECT_EQ(FindDosName("sim2.air"), "sim2.air") << "an exact match comes first";
}

TEST(PosixFileSystemTest, ReplacesTheWholeFileAndRemoves) {
  ScopedTempDir dir;
  PosixFileSystem files;
  WriteFile("ff", std::string(300, 'z'));
  files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
  EXPECT_EQ(ReadFile("ff"), "e01a8\r\n04\r\nw\r\nq\r\n");
  EXPECT_EQ(files.Remove("ff"), RemoveResult::Removed);
  EXPECT_FALSE(Exists("ff"));
  EXPECT_EQ(files.Remove("ff"), RemoveResult::NotPresent);
  files.WriteTextFile("ff", "new");
  EXPECT_EQ(ReadFile("ff"), "new");
}

Failure WriteFailure(FileSystem& files) {
  try {
    files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
  } catch (const PlatformFailure& failure) {
    EXPECT_EQ(failure.subject(), "ff");
    return failure.failure();
  }
  ADD_FAILURE() << "the write succeeded";
  return Failure::IllegalFunctionCall;
}

TEST(PosixFileSystemTest, APresentFileIsFoundWhateverTheCaseOfItsName) {
  ScopedTempDir dir;
  PosixFileSystem files;
  EXPECT_FALSE(files.Present("tintbay.ovl"));
  WriteFile("TINTBAY.OVL", "patcher");
  EXPECT_TRUE(files.Present("tintbay.ovl"));
  ASSERT_EQ(::symlink("TINTBAY.OVL", "link.ovl"), 0);
  ASSERT_EQ(::symlink("nowhere", "dangling.ovl"), 0);
  ASSERT_EQ(::mkdir("dir.ovl", 0755), 0);
  EXPECT_TRUE(files.Present("link.ovl"));
  EXPECT_FALSE(files.Present("dangling.ovl"));
  EXPECT_FALSE(files.Present("dir.ovl"));
}

TEST(PosixFileSystemTest, FailuresToWriteCarryTheirWords) {
  PosixFileSystem files;
  {
    ScopedTempDir dir;
    WriteFile("ff", "old", 0444);
    EXPECT_EQ(WriteFailure(files), Failure::PathFileAccess) << "read-only";
    EXPECT_EQ(ReadFile("ff"), "old");
  }
  {
    ScopedTempDir dir;
    ::mkdir("ff", 0755);
    EXPECT_EQ(WriteFailure(files), Failure::PathFileAccess) << "a directory in the way";
    EXPECT_EQ(files.Remove("ff"), RemoveResult::Refused);
  }
  {
    ScopedTempDir dir;
    WriteFile("ff", "old");
    const int holder = ::open("ff", O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The lock belongs to another open file, as if another program held it.
    EXPECT_EQ(WriteFailure(files), Failure::PermissionDenied);
    ::close(holder);
    EXPECT_EQ(ReadFile("ff"), "old");
  }
}

TEST(PosixFileSystemTest, SystemErrorsMapToTheFailureWords) {
  struct Case {
    int error;
    Failure opening;
    Failure writing;
    Failure starting;  // a program
    FileError file_error;
    bool out_of_resources;  // the program ends, not the command
  };
  constexpr Failure kAccess = Failure::PathFileAccess;
  constexpr Failure kIllegal = Failure::IllegalFunctionCall;
  constexpr FileError kOther = FileError::CannotRead;
  const Case cases[] = {
      {EACCES, kAccess, kAccess, kIllegal, FileError::AccessDenied, false},
      {EPERM, kAccess, kAccess, kIllegal, FileError::AccessDenied, false},
      {ENOENT, kAccess, kAccess, kIllegal, FileError::NotFound, false},
      {EROFS, kAccess, kAccess, kIllegal, FileError::ReadOnly, false},
      {EISDIR, kAccess, kAccess, kIllegal, FileError::NotAFile, false},
      {EEXIST, kAccess, kAccess, kIllegal, kOther, false},  // a stale temporary that cannot be removed
      {ETXTBSY, Failure::PermissionDenied, kAccess, kIllegal, kOther, false},
      {EAGAIN, Failure::PermissionDenied, Failure::PermissionDenied, kIllegal, kOther, true},
      {EMFILE, Failure::TooManyFiles, kAccess, kIllegal, kOther, true},
      {ENFILE, Failure::TooManyFiles, kAccess, kIllegal, kOther, true},
      // No room for the entry; for the data.
      {ENOSPC, Failure::TooManyFiles, Failure::DiskFull, kIllegal, FileError::DiskFull, false},
      {EDQUOT, Failure::TooManyFiles, Failure::DiskFull, kIllegal, FileError::DiskFull, false},
      {EFBIG, kAccess, Failure::DiskFull, kIllegal, FileError::DiskFull, false},
      {ENOMEM, Failure::OutOfMemory, kAccess, Failure::OutOfMemory, kOther, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(FailureOfOpening(c.error), c.opening);
    EXPECT_EQ(FailureOfWriting(c.error), c.writing);
    EXPECT_EQ(FailureOfStarting(c.error), c.starting);
    EXPECT_EQ(FileErrorOf(c.error, kOther), c.file_error);
    EXPECT_EQ(OutOfResources(c.error), c.out_of_resources);
  }
}

TEST(PosixFileSystemTest, ADiskThatFillsUpWhileTheScriptIsWrittenIsDiskFullAndKeepsTheOldScript) {
  ScopedTempDir dir;
  WriteFile("ff", "old");
  EXPECT_TRUE(InChild([] {
    LimitFileSize(10, /*kill=*/false);
    try {
      PosixFileSystem().WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
    } catch (const PlatformFailure& failure) {
      return failure.failure() == Failure::DiskFull;
    }
    return false;
  }));
  EXPECT_EQ(ReadFile("ff"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"ff"}) << "no temporary left";
}

}  // namespace
}  // namespace platform
