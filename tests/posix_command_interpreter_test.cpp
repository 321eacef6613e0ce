// The command interpreter where there is no DOS one, in a scratch directory: what
// the program's two command lines do, how a failed run ends, and the failures
// that end the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "patch/patch_job.hpp"
#include "patch/patch_request.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/faces/failure.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::ChildRun;
using testing_support::Entries;
using testing_support::Exists;
using testing_support::kFakePatcher;
using testing_support::kInstall;
using testing_support::LeaveDescriptors;
using testing_support::LimitFileSize;
using testing_support::ReadFile;
using testing_support::RunInChild;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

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

  // The < ends the argument although no blank stands before it, and neither redirection is passed
  // on as an argument. The fake patcher records what it was given: the count and the arguments,
  // its input, and where its output went, here /dev/null for nul.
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
  // Built from the scratch directory's own path, because the working directory is now sim and the
  // relative path used above would lead nowhere from there. d.exe has to land in sim, not beside
  // its source.
  const std::string installed = (dir.path() / "my tools/libexec/tintbay.ovl").string();
  EXPECT_TRUE(interpreter.Run(patch::InstallCommand(files, installed)).succeeded);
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
  EXPECT_EQ(outcome.exit_status, std::nullopt) << "nothing ran";

  WriteFile("d.exe", kFakePatcher, 0755);
  ::setenv("FAKE_STATUS", "1", 1);
  // FAKE_STATUS reaches the fake patcher through the environment and makes it fail; it is removed
  // straight after this run so that later runs are not affected. The patcher's status 1 has to be
  // handed on as it is.
  outcome = interpreter.Run("d.exe sim2.air<ff >nul");
  ::unsetenv("FAKE_STATUS");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.reason, "d.exe: sim2.air: file not found") << "the patcher's own last words";
  EXPECT_EQ(outcome.exit_status, 1);
}

TEST(PosixCommandInterpreterTest, ACopyFromAMissingSourceChangesNothing) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  EXPECT_FALSE(interpreter.Run("Copy tintbay.ovl d.exe >nul").succeeded);
  EXPECT_FALSE(Exists("d.exe"));
  WriteFile("d.exe", "kept");
  // The source has to be found before the target is touched: a copy that began by emptying d.exe
  // would lose its content here.
  EXPECT_FALSE(interpreter.Run("COPY TINTBAY.OVL D.EXE >NUL").succeeded);
  EXPECT_EQ(ReadFile("d.exe"), "kept");
}

TEST(PosixCommandInterpreterTest, NothingInACommandLineIsInterpretedByAShell) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("d.exe", kFakePatcher, 0755);
  WriteFile("ff", "q\r\n");
  // Only a shell would act on this text. It has no blank, as $IFS would supply one there, so it
  // must arrive as a single argument, unchanged, while the < after it still redirects.
  const CommandOutcome outcome = interpreter.Run("d.exe $(touch$IFS'pwned');touch`pwned2`&*<ff >nul");
  EXPECT_TRUE(outcome.succeeded) << outcome.reason;
  EXPECT_EQ(ReadFile("args.txt"), "1\n$(touch$IFS'pwned');touch`pwned2`&*\n");
  EXPECT_FALSE(Exists("pwned"));
  EXPECT_FALSE(Exists("pwned2"));
}

// The script is read from the file of its name itself: a link put in its place
// after it was written is not followed, so no other file is read as the script.
TEST(PosixCommandInterpreterTest, TheInputOfACommandIsNeverReadThroughALink) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("d.exe", kFakePatcher, 0755);
  // A valid script, with a patcher ready to run: if the link were followed, the command would
  // succeed, so the failure can only come from the link.
  WriteFile("foreign", "e01a6\r\n00\r\nw\r\nq\r\n");
  ASSERT_EQ(::symlink("foreign", "ff"), 0);
  const CommandOutcome outcome = interpreter.Run("d.exe sim2.air<ff >nul");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.reason, "ff cannot be read");
  EXPECT_FALSE(Exists("input.txt")) << "the patcher never ran";
}

// Hands every call to the real file system; once "ff" is written, it renames
// `foreign` over it, as a program racing the job would between the write and the
// interpreter's open of the script.
class SwappingFileSystem final : public FileSystem {
 public:
  SwappingFileSystem(PosixFileSystem& real, std::string foreign)
      : real_(real), foreign_(std::move(foreign)) {}
  std::optional<WriteRefusal> WriteTextFile(std::string_view name, std::string_view content) override {
    auto refused = real_.WriteTextFile(name, content);
    if (!refused && name == "ff") {
      EXPECT_EQ(::rename(foreign_.c_str(), "ff"), 0);
    }
    return refused;
  }
  RemoveResult Remove(std::string_view name) override { return real_.Remove(name); }
  bool Present(std::string_view name) override { return real_.Present(name); }

 private:
  PosixFileSystem& real_;
  std::string foreign_;
};

// A script of another part put in the place of "ff" after the job wrote it, as a
// hard link or a file of its own, is never run: the interpreter reads only the
// file the job wrote, and the job fails, saying why. The real patcher runs.
TEST(PosixCommandInterpreterTest, OnlyTheScriptTheJobWroteIsRead) {
  const std::string aircraft(512, '\x55');
  for (const bool hard_link : {true, false}) {
    SCOPED_TRACE(hard_link ? "a hard link" : "a file of its own");
    ScopedTempDir dir;
    WriteFile("tintbay.ovl", ReadFile(TINTBAY_PATCHER_PATH), 0755);
    WriteFile("SIM2.AIR", aircraft);
    WriteFile("foreign", "e01a6\r\n00\r\nw\r\nq\r\n");  // another part's byte
    if (hard_link) {
      ASSERT_EQ(::link("foreign", "foreign-link"), 0);
    }
    PosixFileSystem real;
    SwappingFileSystem files(real, hard_link ? "foreign-link" : "foreign");
    PosixCommandInterpreter interpreter(&real);
    PosixByteFiles byte_files;
    patch::PatchJob job(interpreter, files, byte_files, "", "");
    const auto failed = job.Apply({"sim2.air", "e01ae", "05"});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->reason, "ff was replaced meanwhile");
    EXPECT_EQ(ReadFile("SIM2.AIR"), aircraft) << "no byte written";
  }
}

// What the job wrote is run, and a name it did not write is read as it stands.
TEST(PosixCommandInterpreterTest, TheScriptWrittenRunsAndOtherInputsAreReadAsTheyStand) {
  ScopedTempDir dir;
  WriteFile("d.exe", kFakePatcher, 0755);
  PosixFileSystem files;
  PosixCommandInterpreter interpreter(&files);
  ASSERT_EQ(files.WriteTextFile("ff", "q\r\n"), std::nullopt);
  EXPECT_TRUE(interpreter.Run("d.exe sim2.air<FF >nul").succeeded);
  EXPECT_EQ(ReadFile("input.txt"), "q\r\n");
  WriteFile("other", "e01a6\r\n");
  EXPECT_TRUE(interpreter.Run("d.exe sim2.air<other >nul").succeeded);
  EXPECT_EQ(ReadFile("input.txt"), "e01a6\r\n");
  ASSERT_EQ(files.Remove("ff"), RemoveResult::Removed);
  WriteFile("ff", "a script of the user's\r\n");
  EXPECT_TRUE(interpreter.Run("d.exe sim2.air<ff >nul").succeeded) << "no longer the program's own";
}

TEST(PosixCommandInterpreterTest, ALineOver124CharactersIsAnIllegalFunctionCall) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("d.exe", kFakePatcher, 0755);
  // The limit counts the whole line, program name included: d.exe and its blank are 6 characters,
  // so 118 more make 124. One further character throws; the line is neither cut short nor answered
  // with a failed outcome.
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

TEST(PosixCommandInterpreterTest, AFailedCopySaysWhyAndLeavesNothingBehind) {
  const std::string big(256 * 1024, 'p');
  struct Case {
    const char* name;
    std::function<void()> prepare;  // in the child
    std::string reason;
    std::vector<std::string> left;
    std::string command = kInstall;
  };
  const Case cases[] = {
      {"no patcher", [] {}, "tintbay.ovl not found here", {}},
      {"an installed patcher gone",
       [] {},
       "tintbay.ovl not found",
       {},
       "Copy \"/gone/my tools/tintbay.ovl\" d.exe"},
      {"a FIFO, never ending",
       [] { ::mkfifo("tintbay.ovl", 0644); },
       "tintbay.ovl is not a file",
       {"tintbay.ovl"}},
      {"a directory", [] { ::mkdir("tintbay.ovl", 0755); }, "tintbay.ovl is not a file", {"tintbay.ovl"}},
      {"a directory named d.exe",
       [] {
         WriteFile("tintbay.ovl", "p");
         ::mkdir("d.exe", 0755);
       },
       "d.exe cannot be replaced",
       {"d.exe", "tintbay.ovl"}},
      {"a file-size limit",
       [&] {
         // At 256 KiB against a limit of 64 KiB the copy starts well and fails part way. With kill
         // false the write fails and can be reported, where a signal would end the child.
         WriteFile("tintbay.ovl", big);
         LimitFileSize(64 * 1024, /*kill=*/false);
       },
       "no room for d.exe",
       {"tintbay.ovl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    // The preparation runs in the child too, so a file-size limit ends with it and cannot reach
    // the cases after it. The files it makes stay in the scratch directory, where they are
    // examined below.
    const ChildRun run = RunInChild(c.command, c.prepare);
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.outcome.succeeded);
    EXPECT_EQ(run.outcome.reason, c.reason);
    EXPECT_EQ(Entries(), c.left);
  }
}

TEST(PosixCommandInterpreterTest, ACopyKilledHalfWayLeavesOneTemporaryThatTheNextCopyReplaces) {
  ScopedTempDir dir;
  WriteFile("tintbay.ovl", std::string(256 * 1024, 'p'), 0755);
  // Two rounds, because a single one could not tell a fixed name from a new name for each copy.
  for (int kill = 1; kill <= 2; ++kill) {
    // The write past the limit kills the child as a SIGKILL would, half way.
    EXPECT_EQ(RunInChild(kInstall, [] { LimitFileSize(64 * 1024, /*kill=*/true); }).signal, SIGXFSZ);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"d.exe.tintbay-new", "tintbay.ovl"})) << "one fixed name";
  // The leftover is only part of a patcher and still occupies the temporary name, so this copy
  // must succeed in spite of it and leave nothing of it in d.exe.
  EXPECT_TRUE(PosixCommandInterpreter().Run(kInstall).succeeded);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"d.exe", "tintbay.ovl"}));
  EXPECT_EQ(ReadFile("d.exe"), ReadFile("tintbay.ovl"));
}

TEST(PosixCommandInterpreterTest, NoDescriptorToStartThePatcherIsAnIllegalFunctionCall) {
  ScopedTempDir dir;
  WriteFile("d.exe", kFakePatcher, 0755);
  WriteFile("ff", "q\r\n");
  // With 0, 1, 2 or 3 descriptors free: no input, no output, no error pipe.
  for (int free = 0; free <= 3; ++free) {
    SCOPED_TRACE(free);
    const ChildRun run = RunInChild("d.exe sim2.air<ff >nul", [free] { LeaveDescriptors(free); });
    // The start needs four descriptors: one for ff, one for the output and two for the ends of the
    // error pipe, so even three free are too few. d.exe and ff both exist, so a missing file
    // cannot be the cause.
    EXPECT_EQ(run.failure, Failure::IllegalFunctionCall);
  }
}

}  // namespace
}  // namespace platform
