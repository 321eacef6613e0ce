// Every file the platform makes anew, made whole beside its name and put in
// place, never through a link; and the copy inside the kernel that the
// interpreter's COPY makes, whichever of its ways the file system offers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/backends/posix_dos/file_copy.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Exists;
using testing_support::kFakePatcher;
using testing_support::kInstall;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// Every file the platform creates or replaces, with a link in the way: "ff" of a
// job, "d.exe" of the start-up copy, and a file a command's output is redirected
// to. The link is replaced by the new file; what it led to never changes.
TEST(FileReplacementTest, ALinkInTheWayIsReplacedAndItsTargetNeverChanges) {
  ScopedTempDir outside;
  const std::string home = (outside.path() / ".bashrc").string();
  const std::string beyond = (outside.path() / "made-through-a-link").string();
  const std::string script = "e01ae\r\n05\r\nw\r\nq\r\n";
  struct Writer {
    const char* name;
    std::function<void()> write;
    std::string content;
  };
  const Writer writers[] = {
      {"ff", [&] { PosixFileSystem().WriteTextFile("ff", script); }, script},
      {"d.exe", [] { PosixCommandInterpreter().Run(kInstall); }, kFakePatcher},
      {"out.txt", [] { PosixCommandInterpreter().Run("tintbay.ovl sim2.air<sim2.air >out.txt"); },
       "to the screen\n"},
  };
  struct Link {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Link links[] = {
      {"a symbolic link out of the directory",
       [&](const std::string& name) { ::symlink(home.c_str(), name.c_str()); }},
      {"a symbolic link to an aircraft file",
       [](const std::string& name) { ::symlink("SIM2.AIR", name.c_str()); }},
      {"a hard link to an aircraft file", [](const std::string& name) { ::link("SIM2.AIR", name.c_str()); }},
      {"a dangling link out of the directory",
       [&](const std::string& name) { ::symlink(beyond.c_str(), name.c_str()); }},
      {"a stale temporary that links out of the directory",
       [&](const std::string& name) { ::symlink(home.c_str(), (name + ".tintbay-new").c_str()); }},
  };
  for (const Writer& writer : writers) {
    for (const Link& link : links) {
      SCOPED_TRACE(std::string(writer.name) + ", " + link.what);
      ScopedTempDir dir;
      WriteFile(home, "export PATH\n");
      ::unlink(beyond.c_str());
      WriteFile("SIM2.AIR", "aircraft");
      WriteFile("tintbay.ovl", kFakePatcher, 0755);
      link.make(writer.name);
      writer.write();
      struct stat status {};
      ASSERT_EQ(::lstat(writer.name, &status), 0);
      EXPECT_TRUE(S_ISREG(status.st_mode) && status.st_nlink == 1) << "a file of its own";
      EXPECT_EQ(ReadFile(writer.name), writer.content);
      EXPECT_EQ(ReadFile(home), "export PATH\n");
      EXPECT_EQ(ReadFile("SIM2.AIR"), "aircraft");
      EXPECT_FALSE(Exists(beyond));
      EXPECT_FALSE(Exists(std::string(writer.name) + ".tintbay-new"));
    }
  }
}

TEST(FileReplacementTest, AppendedOutputGoesOnlyToAPlainFile) {
  ScopedTempDir outside;
  const std::string home = (outside.path() / ".bashrc").string();
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile(home, "export PATH\n");
  WriteFile("SIM2.AIR", "aircraft");
  WriteFile("d.exe", kFakePatcher, 0755);
  WriteFile("log", "earlier\n");
  EXPECT_TRUE(interpreter.Run("d.exe sim2.air<sim2.air >>log").succeeded);
  EXPECT_EQ(ReadFile("log"), "earlier\nto the screen\n");
  EXPECT_TRUE(interpreter.Run("d.exe sim2.air<sim2.air >>new").succeeded);
  EXPECT_EQ(ReadFile("new"), "to the screen\n");

  ::symlink(home.c_str(), "symbolic");
  ::link("SIM2.AIR", "hard");
  for (const char* name : {"symbolic", "hard"}) {
    const CommandOutcome outcome = interpreter.Run(std::string("d.exe sim2.air<sim2.air >>") + name);
    EXPECT_FALSE(outcome.succeeded) << name;
    EXPECT_EQ(outcome.reason, std::string(name) + " cannot be created");
  }
  EXPECT_EQ(ReadFile(home), "export PATH\n");
  EXPECT_EQ(ReadFile("SIM2.AIR"), "aircraft");
}

// A file that another program holds locked is in the way of a command's output,
// as a read-only one is: the command fails, and the program goes on.
TEST(FileReplacementTest, AnOutputFileInTheWayFailsTheCommandOnly) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("SIM2.AIR", "aircraft");
  WriteFile("d.exe", kFakePatcher, 0755);
  WriteFile("locked", "held\n");
  WriteFile("read-only", "kept\n", 0444);
  const UniqueFd holder(::open("locked", O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
  for (const char* name : {"locked", "read-only"}) {
    for (const char* redirection : {" >", " >>"}) {
      SCOPED_TRACE(std::string(redirection) + name);
      CommandOutcome outcome;
      EXPECT_NO_THROW(outcome = interpreter.Run(std::string("d.exe sim2.air<sim2.air") + redirection + name));
      EXPECT_FALSE(outcome.succeeded);
      EXPECT_EQ(outcome.reason, std::string(name) + " cannot be created");
    }
  }
  EXPECT_EQ(ReadFile("locked"), "held\n");
  EXPECT_EQ(ReadFile("read-only"), "kept\n");
}

// Stand-ins for the kernel's ways of copying. The one that copies a part moves
// both offsets on as copy_file_range does.
int CloneNotOffered(int, int) { return EOPNOTSUPP; }
int CloneByWritingAMark(int, int destination) { return WriteAll(destination, "cloned") ? 0 : errno; }
ssize_t RangeNotOffered(int, int, std::size_t) {
  errno = EXDEV;
  return -1;
}
ssize_t RangeAtEndAtOnce(int, int, std::size_t) { return 0; }
// 1000 bytes a call, then EINVAL from the fourth call on.
int g_range_calls = 0;
ssize_t RangeForThreeCalls(int source, int destination, std::size_t count) {
  if (++g_range_calls > 3) {
    errno = EINVAL;
    return -1;
  }
  char buffer[1000];
  const ssize_t got = ::read(source, buffer, std::min(count, sizeof buffer));
  return got > 0 && WriteAll(destination, std::string_view(buffer, static_cast<std::size_t>(got))) ? got : -1;
}

// Each way takes over where the one before stopped, so the copy is whole whichever
// of them the file system offers; a clone that works is the whole copy.
TEST(FileCopyTest, EachWayTakesOverWhereTheOneBeforeStopped) {
  std::string content;
  for (int i = 0; content.size() < 300 * 1024; ++i) content += std::to_string(i) + ",";
  struct Case {
    const char* name;
    KernelCopy kernel;
    std::string expected;
  };
  const Case cases[] = {
      {"the system's own ways", kKernelCopy, content},
      {"no clone, no copy in the kernel: the loop", {CloneNotOffered, RangeNotOffered}, content},
      {"the kernel's copy stops after 3000 bytes", {CloneNotOffered, RangeForThreeCalls}, content},
      {"the kernel's copy finds an end before the size", {CloneNotOffered, RangeAtEndAtOnce}, content},
      {"a clone", {CloneByWritingAMark, RangeNotOffered}, "cloned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile("source", content);
    g_range_calls = 0;
    UniqueFd source(::open("source", O_RDONLY | O_CLOEXEC));
    UniqueFd destination(::open("copy", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    const CopyResult result =
        CopyContents(source.get(), destination.get(), static_cast<off_t>(content.size()), c.kernel);
    EXPECT_EQ(result.error, 0) << std::strerror(result.error);
    destination.Close();
    EXPECT_EQ(ReadFile("copy"), c.expected);
  }
}

// The loop's own errors tell whether the reading or the writing failed, also when
// the kernel's copy stopped at them first.
TEST(FileCopyTest, AFailedCopyTellsItsSide) {
  for (const KernelCopy& kernel : {kKernelCopy, KernelCopy{CloneNotOffered, RangeNotOffered}}) {
    ScopedTempDir dir;
    WriteFile("source", std::string(4096, 's'));
    {
      UniqueFd unreadable(::open("source", O_WRONLY | O_CLOEXEC));
      UniqueFd destination(::open("copy", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
      const CopyResult result = CopyContents(unreadable.get(), destination.get(), 4096, kernel);
      EXPECT_EQ(result.error, EBADF);
      EXPECT_TRUE(result.in_reading);
    }
    {
      UniqueFd source(::open("source", O_RDONLY | O_CLOEXEC));
      UniqueFd unwritable(::open("copy", O_RDONLY | O_CLOEXEC));
      const CopyResult result = CopyContents(source.get(), unwritable.get(), 4096, kernel);
      EXPECT_EQ(result.error, EBADF);
      EXPECT_FALSE(result.in_reading);
    }
  }
}

}  // namespace
}  // namespace platform
