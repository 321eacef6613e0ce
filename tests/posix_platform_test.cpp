// The real files and command interpreter, in a scratch directory: what the
// program's two command lines do, the DOS rule for file names, and the failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/program.hpp"
#include "platform/backends/posix_dos/dos_names.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_dos/system_errors.hpp"
#include "platform/faces/failure.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(ParseCommandLineTest, WordsAndRedirections) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
    std::optional<std::string> input;
    std::optional<std::string> output;
  };
  const Case cases[] = {
      {"d.exe sim2.air<ff >nul", {"d.exe", "sim2.air"}, "ff", "nul"},
      {"Copy tintbay.ovl d.exe >nul", {"Copy", "tintbay.ovl", "d.exe"}, std::nullopt, "nul"},
      {"  a   b\tc  ", {"a", "b", "c"}, std::nullopt, std::nullopt},
      {"prog < in > out arg", {"prog", "arg"}, "in", "out"},
      {"prog $(x);`y`&z", {"prog", "$(x);`y`&z"}, std::nullopt, std::nullopt},
      {"Copy \"/my tools/t.ovl\" d.exe >nul", {"Copy", "/my tools/t.ovl", "d.exe"}, std::nullopt, "nul"},
      {"p a\"b <|> c\"d <\"in put\"", {"p", "ab <|> cd"}, "in put", std::nullopt},
      {"p \"\"", {"p", ""}, std::nullopt, std::nullopt},
      {"", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = ParseCommandLine(c.line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->words, c.words);
    EXPECT_EQ(parsed->input, c.input);
    EXPECT_EQ(parsed->output, c.output);
  }
  for (const char* bad : {"prog <", "prog > ", "a | b", "prog < > x", "Copy \"a b d.exe"}) {
    EXPECT_FALSE(ParseCommandLine(bad)) << bad;
  }
}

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
  };
  const Case cases[] = {
      {EACCES, Failure::PathFileAccess, Failure::PathFileAccess},
      {EROFS, Failure::PathFileAccess, Failure::PathFileAccess},
      {EISDIR, Failure::PathFileAccess, Failure::PathFileAccess},
      {ETXTBSY, Failure::PermissionDenied, Failure::PathFileAccess},
      {EMFILE, Failure::TooManyFiles, Failure::PathFileAccess},
      {ENFILE, Failure::TooManyFiles, Failure::PathFileAccess},
      {ENOSPC, Failure::TooManyFiles, Failure::DiskFull},  // no room for the entry; no room for the data
      {EDQUOT, Failure::TooManyFiles, Failure::DiskFull},
      {EFBIG, Failure::PathFileAccess, Failure::DiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(FailureOfOpening(c.error), c.opening);
    EXPECT_EQ(FailureOfWriting(c.error), c.writing);
  }
}

TEST(PosixFileSystemTest, ADiskThatFillsUpWhileTheScriptIsWrittenIsDiskFull) {
  // In a child, so that the file size limit does not reach the rest of the tests.
  ScopedTempDir dir;
  const pid_t child = ::fork();
  if (child == 0) {
    PosixFileSystem files;
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = false;
    try {
      files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
    } catch (const PlatformFailure& failure) {
      ok = failure.failure() == Failure::DiskFull;
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A stand-in for the patcher: records its arguments, its input and whether its
// output is the null device, and complains on its standard error.
constexpr const char* kFakePatcher =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$#\" \"$@\" > args.txt\n"
    "cat > input.txt\n"
    "ls -l /proc/$$/fd/1 | sed 's/.*-> //' > output.txt\n"
    "echo 'to the screen'\n"
    "echo 'd.exe: sim2.air: file not found' >&2\n"
    "exit ${FAKE_STATUS:-0}\n";

TEST(PosixCommandInterpreterTest, CopiesThePatcherSilentlyAndRunsItWithRedirections) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("tintbay.ovl", kFakePatcher, 0755);
  WriteFile("d.exe", "an old and much longer patcher that must be replaced whole");
  WriteFile("ff", "e01ae\r\n05\r\nw\r\nq\r\n");
  WriteFile("SIM2.AIR", "aircraft");

  EXPECT_TRUE(interpreter.Run("Copy tintbay.ovl d.exe >nul").succeeded);
  EXPECT_EQ(ReadFile("d.exe"), kFakePatcher);
  EXPECT_EQ(::access("d.exe", X_OK), 0) << "runnable like its source";

  const CommandOutcome outcome = interpreter.Run("d.exe sim2.air<ff >nul");
  EXPECT_TRUE(outcome.succeeded) << outcome.reason;
  EXPECT_EQ(ReadFile("args.txt"), "1\nSIM2.AIR\n") << "one argument, found whatever its case";
  EXPECT_EQ(ReadFile("input.txt"), "e01ae\r\n05\r\nw\r\nq\r\n");
  EXPECT_EQ(ReadFile("output.txt"), "/dev/null\n");
}

TEST(PosixCommandInterpreterTest, CopiesAnInstalledPatcherWhosePathHasBlanks) {
  ScopedTempDir dir;
  PosixFileSystem files;
  PosixCommandInterpreter interpreter;
  std::filesystem::create_directories("my tools/libexec");
  WriteFile("my tools/libexec/tintbay.ovl", kFakePatcher, 0755);
  std::filesystem::create_directory("sim");
  std::filesystem::current_path("sim");
  const std::string installed = (dir.path() / "my tools/libexec/tintbay.ovl").string();
  EXPECT_TRUE(interpreter.Run(app::InstallCommand(files, installed)).succeeded);
  EXPECT_EQ(ReadFile("d.exe"), kFakePatcher);
  EXPECT_EQ(::access("d.exe", X_OK), 0);
}

TEST(PosixCommandInterpreterTest, TellsHowAFailedRunEnded) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("ff", "q\r\n");
  CommandOutcome outcome = interpreter.Run("d.exe sim2.air<ff >nul");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.reason, "d.exe not found");

  WriteFile("d.exe", kFakePatcher, 0755);
  ::setenv("FAKE_STATUS", "1", 1);
  outcome = interpreter.Run("d.exe sim2.air<ff >nul");
  ::unsetenv("FAKE_STATUS");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.reason, "d.exe: sim2.air: file not found") << "the patcher's own last words";
}

TEST(PosixCommandInterpreterTest, ACopyFromAMissingSourceChangesNothing) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  EXPECT_FALSE(interpreter.Run("Copy tintbay.ovl d.exe >nul").succeeded);
  EXPECT_FALSE(Exists("d.exe"));
  WriteFile("d.exe", "kept");
  EXPECT_FALSE(interpreter.Run("COPY TINTBAY.OVL D.EXE >NUL").succeeded);
  EXPECT_EQ(ReadFile("d.exe"), "kept");
}

TEST(PosixCommandInterpreterTest, NothingInACommandLineIsInterpretedByAShell) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("d.exe", kFakePatcher, 0755);
  WriteFile("ff", "q\r\n");
  const CommandOutcome outcome = interpreter.Run("d.exe $(touch$IFS'pwned');touch`pwned2`&*<ff >nul");
  EXPECT_TRUE(outcome.succeeded) << outcome.reason;
  EXPECT_EQ(ReadFile("args.txt"), "1\n$(touch$IFS'pwned');touch`pwned2`&*\n");
  EXPECT_FALSE(Exists("pwned"));
  EXPECT_FALSE(Exists("pwned2"));
}

TEST(PosixCommandInterpreterTest, ALineOver124CharactersIsAnIllegalFunctionCall) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("d.exe", kFakePatcher, 0755);
  const std::string longest = "d.exe " + std::string(124 - 6, 'a');
  EXPECT_NO_THROW(interpreter.Run(longest));
  try {
    interpreter.Run(longest + "a");
    ADD_FAILURE() << "accepted";
  } catch (const PlatformFailure& failure) {
    EXPECT_EQ(failure.failure(), Failure::IllegalFunctionCall);
    EXPECT_EQ(std::string(failure.what()).rfind("Illegal function call", 0), 0u);
  }
}

}  // namespace
}  // namespace platform
