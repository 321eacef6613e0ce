// The program's own files on a POSIX file system, in a scratch directory: the DOS
// rule for file names, "ff" made anew whole, and the words of every failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base_support.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_system/system_errors.hpp"
#include "platform/faces/failure.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Entries;
using testing_support::Exists;
using testing_support::InChild;
using testing_support::LeaveDescriptors;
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
  WriteFile("Sim2.Air", "z");
  EXPECT_EQ(FindDosName("sim2.air"), "SIM2.AIR") << "of those that differ in case, the first in sorted order";
  EXPECT_EQ(FindDosName("SIM2.air"), "SIM2.AIR");
  WriteFile("sim2.air", "y");
  EXPECT_EQ(FindDosName("sim2.air"), "sim2.air") << "an exact match comes first";
}

// Without a descriptor left to read the directory with, a file is not taken for
// missing: the want of descriptors is told as such.
TEST(DosNamesTest, ADirectoryThatCannotBeReadIsNoMissingFile) {
  ScopedTempDir dir;
  // Neither as asked for nor in capitals: only the directory tells where it is.
  WriteFile("Sim2.Air", std::string(512, 'x'));
  EXPECT_TRUE(InChild([] {
    // Never destroyed: the child ends with _exit, and the sanitizer would check the
    // destructor's object through a descriptor of its own.
    static PosixByteFiles files;
    files.Load("sim2.air");  // known to the sanitizer while there are descriptors (LeaveDescriptors)
    LeaveDescriptors(0);
    const bool told = !FindDosName("sim2.air") && errno == EMFILE;
    return told && files.Load("sim2.air").error == FileError::TooManyFiles;
  }));
}

TEST(PosixFileSystemTest, ReplacesTheWholeFileAndRemoves) {
  ScopedTempDir dir;
  PosixFileSystem files;
  WriteFile("ff", std::string(300, 'z'));
  EXPECT_EQ(files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n"), std::nullopt);
  EXPECT_EQ(ReadFile("ff"), "e01a8\r\n04\r\nw\r\nq\r\n");
  EXPECT_EQ(files.Remove("ff"), RemoveResult::Removed);
  EXPECT_FALSE(Exists("ff"));
  EXPECT_EQ(files.Remove("ff"), RemoveResult::NotPresent);
  EXPECT_EQ(files.WriteTextFile("ff", "new"), std::nullopt);
  EXPECT_EQ(ReadFile("ff"), "new");
}

std::optional<WriteRefusal> WriteScript(FileSystem& files) {
  return files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
}

// What a refusal holds, for comparing it whole.
std::tuple<WriteError, Failure, std::string> Parts(const std::optional<WriteRefusal>& refusal) {
  if (!refusal) return {WriteError::CannotWrite, Failure::IllegalFunctionCall, "no refusal"};
  return {refusal->error, refusal->failure, refusal->reason};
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

// What stands in the way of "ff" is told apart, with the words of the error
// report and the system's reason, and stays as it was: a read-only file, a FIFO
// (which nothing would ever read to its end), a directory, a file that another
// program holds locked.
TEST(PosixFileSystemTest, AFileInTheWayIsRefusedAndLeftAsItIs) {
  PosixFileSystem files;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    WriteError error;
    Failure failure;
    std::string reason;
  };
  int holder = -1;
  const Case cases[] = {
      {"read-only", [] { WriteFile("ff", "old", 0444); }, WriteError::ReadOnlyFile, Failure::PathFileAccess,
       std::strerror(EACCES)},
      {"a FIFO", [] { ::mkfifo("ff", 0644); }, WriteError::NotAFile, Failure::PathFileAccess,
       "not a regular file"},
      {"a directory", [] { ::mkdir("ff", 0755); }, WriteError::NotAFile, Failure::PathFileAccess,
       std::strerror(EISDIR)},
      {"locked by another program",
       [&] {
         WriteFile("ff", "old");
         // The lock belongs to another open file, as if another program held it.
         holder = ::open("ff", O_RDONLY);
         ::flock(holder, LOCK_EX);
       },
       WriteError::InUse, Failure::PermissionDenied, "locked by another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    c.arrange();
    struct stat before {};
    ::lstat("ff", &before);
    const std::optional<WriteRefusal> refusal = WriteScript(files);
    EXPECT_EQ(Parts(refusal), std::tuple(c.error, c.failure, c.reason));
    EXPECT_TRUE(refusal && InTheWay(refusal->error));
    EXPECT_FALSE(files.written().Find("ff")) << "not the program's own";
    struct stat after {};
    ::lstat("ff", &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(after.st_mode)) {
      EXPECT_EQ(ReadFile("ff"), "old");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"ff"}) << "no temporary left";
    if (holder >= 0) ::close(std::exchange(holder, -1));
  }
}

// A folder that takes no new file: the user may not write there. The superuser
// may write anywhere, so the write is tried as another user.
TEST(PosixFileSystemTest, AFolderThatTakesNoNewFileIsReadOnly) {
  ScopedTempDir dir;
  WriteFile("ff", "old");
  ::chmod(".", 0555);
  EXPECT_TRUE(InChild([] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
    return Parts(PosixFileSystem().WriteTextFile("ff", "new")) ==
           std::tuple(WriteError::ReadOnlyFolder, Failure::PathFileAccess,
                      std::string(std::strerror(EACCES)));
  }));
  EXPECT_EQ(ReadFile("ff"), "old");
}

TEST(PosixFileSystemTest, SystemErrorsMapToTheFailureWords) {
  struct Case {
    int error;
    Failure opening;
    Failure writing;   // a file that is open
    Failure starting;  // a program
    FileError file_error;
    WriteError write_error;  // of a file of the program's own, once nothing stands in its way
    bool out_of_resources;   // the program ends, not the command
  };
  constexpr Failure kAccess = Failure::PathFileAccess;
  constexpr Failure kIllegal = Failure::IllegalFunctionCall;
  constexpr FileError kOther = FileError::CannotRead;
  constexpr WriteError kCannot = WriteError::CannotWrite;
  constexpr WriteError kFolder = WriteError::ReadOnlyFolder;
  const Case cases[] = {
      {EACCES, kAccess, kAccess, kIllegal, FileError::AccessDenied, kFolder, false},
      {EPERM, kAccess, kAccess, kIllegal, FileError::AccessDenied, kFolder, false},
      {ENOENT, kAccess, kAccess, kIllegal, FileError::NotFound, kCannot, false},
      {EROFS, kAccess, kAccess, kIllegal, FileError::ReadOnly, kFolder, false},
      {EISDIR, kAccess, kAccess, kIllegal, FileError::NotAFile, WriteError::NotAFile, false},
      {EEXIST, kAccess, kAccess, kIllegal, kOther, kCannot,
       false},  // a stale temporary that cannot be removed
      {ETXTBSY, Failure::PermissionDenied, kAccess, kIllegal, kOther, WriteError::InUse, false},
      {EAGAIN, Failure::PermissionDenied, Failure::PermissionDenied, kIllegal, kOther, WriteError::InUse,
       true},
      {EMFILE, Failure::TooManyFiles, kAccess, kIllegal, FileError::TooManyFiles, WriteError::TooManyFiles,
       true},
      {ENFILE, Failure::TooManyFiles, kAccess, kIllegal, FileError::TooManyFiles, WriteError::TooManyFiles,
       true},
      {ENOSPC, Failure::TooManyFiles, Failure::DiskFull, kIllegal, FileError::DiskFull, WriteError::DiskFull,
       false},
      {EDQUOT, Failure::TooManyFiles, Failure::DiskFull, kIllegal, FileError::DiskFull, WriteError::DiskFull,
       false},
      {EFBIG, kAccess, Failure::DiskFull, kIllegal, FileError::DiskFull, WriteError::DiskFull, false},
      {ENOMEM, Failure::OutOfMemory, Failure::OutOfMemory, Failure::OutOfMemory, kOther, kCannot, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(FailureOfOpening(c.error), c.opening);
    EXPECT_EQ(FailureOfWriting(c.error), c.writing);
    EXPECT_EQ(FailureOfStarting(c.error), c.starting);
    EXPECT_EQ(FileErrorOf(c.error, kOther), c.file_error);
    EXPECT_EQ(WriteErrorOf(c.error), c.write_error);
    EXPECT_EQ(OutOfResources(c.error), c.out_of_resources);
  }
}

// Shorter than the new script, the old one is replaced; as long, it would be
// written over in place, where a file-size limit below its length stops the write
// half way: the limit sends it to the replacement too.
TEST(PosixFileSystemTest, ADiskThatFillsUpWhileTheScriptIsWrittenIsDiskFullAndKeepsTheOldScript) {
  for (const std::string old : {"old", "e01ac\r\n07\r\nw\r\nq\r\n"}) {
    SCOPED_TRACE(old);
    ScopedTempDir dir;
    WriteFile("ff", old);
    EXPECT_TRUE(InChild([] {
      LimitFileSize(10, /*kill=*/false);
      PosixFileSystem files;
      return Parts(WriteScript(files)) ==
             std::tuple(WriteError::DiskFull, Failure::DiskFull, std::string(std::strerror(EFBIG)));
    }));
    EXPECT_EQ(ReadFile("ff"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"ff"}) << "no temporary left";
  }
}

// Under a umask that takes every write permission away, a script made anew is
// still the program's own: written whole, though its mode then has no write bit.
TEST(PosixFileSystemTest, AScriptMadeUnderAUmaskWithoutWritePermissionIsWritten) {
  ScopedTempDir dir;
  EXPECT_TRUE(InChild([] {
    ::umask(0222);
    PosixFileSystem files;
    return !WriteScript(files).has_value();
  }));
  EXPECT_EQ(ReadFile("ff"), "e01a8\r\n04\r\nw\r\nq\r\n");
}

}  // namespace
}  // namespace platform
