// The real files and command interpreter, in a scratch directory: what the
// program's two command lines do, the DOS rule for file names, and the failures.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patch/patch_request.hpp"
#include "platform/backends/posix_dos/directory_lock.hpp"
#include "platform/backends/posix_dos/file_copy.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_fd.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_dos/signals.hpp"
#include "platform/backends/posix_dos/system_errors.hpp"
#include "platform/faces/failure.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// The names in the current directory, sorted.
std::vector<std::string> Entries() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // The two standing entries are left out, so an empty directory gives an empty list, which the
    // lock test relies on.
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorted, the names can be compared with a literal list such as
  // {"d.exe", "tintbay.ovl"}.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process, so that limits and signal dispositions reach no
// other test, and tells whether it returned true. A child that hangs is ended by
// SIGALRM after two seconds, and one that dies shows as a failure.
bool InChild(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(2);
    // False until the body has returned, so a body that throws counts as failed. The exception
    // must end here: past this point the child would go on with the rest of the test program as a
    // second copy. The _exit below runs no destructors, so the child does not tear down the
    // scratch directory its parent still uses.
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) ADD_FAILURE() << "the child died of signal " << WTERMSIG(status);
  // The exit status means something only for a child that ended by itself, hence the first test;
  // one ended by a signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sets the limit on open descriptors so that only the next `free` are left. The
// undefined-behaviour sanitizer checks an object's type through a pipe of its
// own the first time it meets the type: a failure thrown and caught beforehand
// lets it know PlatformFailure while there are descriptors.
void LeaveDescriptors(int free) {
  try {
    throw PlatformFailure(Failure::TooManyFiles, "");
  } catch (const PlatformFailure& known) {
    EXPECT_EQ(known.failure(), Failure::TooManyFiles);
  }
  // dup answers with the lowest free descriptor number, which is then given back at once.
  const int lowest = ::dup(0);
  ::close(lowest);
  // The limit is one past the highest number allowed: with 3 the lowest free and `free` 1 it
  // becomes 4, so 3 can still be opened and 4 cannot. The hard limit goes down with the soft one,
  // so this belongs in a child process. Descriptors already open stay usable.
  const rlimit limit = {static_cast<rlim_t>(lowest + free), static_cast<rlim_t>(lowest + free)};
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Sets a file-size limit; `kill` keeps SIGXFSZ's default action, which kills.
void LimitFileSize(rlim_t bytes, bool kill) {
  ::signal(SIGXFSZ, kill ? SIG_DFL : SIG_IGN);
  // A write that reaches the limit is cut short there, and the next one raises SIGXFSZ or, with
  // the signal ignored, fails with EFBIG.
  const rlimit limit = {bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

const std::string kInstall = "Copy tintbay.ovl d.exe >nul";

// How a command line ran in a child process.
struct ChildRun {
  int signal = 0;                  ///< the signal that ended the child, 0 when none did
  std::optional<Failure> failure;  ///< the failure it threw
  // Filled only when Run returned. The exit status does not travel through the pipe and is always
  // empty here, so a test that needs it calls the interpreter directly.
  CommandOutcome outcome;
};

// Runs `command_line` in a child process after `prepare`, with the program's
// signal handling when `watch_signals`. A child that hangs is ended by SIGALRM
// after two seconds.
ChildRun RunInChild(const std::string& command_line, const std::function<void()>& prepare = {},
                    bool watch_signals = false) {
  int channel[2];
  // -1 is no signal number, and failure and outcome stay empty, so a run without its pipe cannot
  // pass for an expected result.
  if (::pipe(channel) != 0) return {-1, {}, {}};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(2);
    PosixCommandInterpreter interpreter;
    interpreter.Run("");  // known to the sanitizer before `prepare` limits the child (LeaveDescriptors)
    if (prepare) prepare();
    // The report is one letter and its text: "s" or "f" with the outcome's reason, as in "fno room
    // for d.exe", or "x" with the number of the failure thrown.
    std::string report;
    try {
      std::optional<SignalWatch> watch;
      // Set up after `prepare`, which may have put SIGXFSZ back to its default action, and inside
      // the try, so that a failure to set it up is reported like one of the command.
      if (watch_signals) watch.emplace();
      const CommandOutcome outcome = interpreter.Run(command_line);
      report = (outcome.succeeded ? "s" : "f") + outcome.reason;
    } catch (const PlatformFailure& failure) {
      report = "x" + std::to_string(static_cast<int>(failure.failure()));
    }
    // The limits set by `prepare` do not stop this write: the pipe was open before them, and the
    // file-size limit does not count for pipes. A child killed earlier sends nothing.
    WriteAll(channel[1], report);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[256];
  // Reads to the end of the pipe, which comes only because the parent has closed its own writing
  // end. Reading comes before waiting, so a child with a long report cannot block on a full pipe
  // while its parent waits for it.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildRun run;
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  // The number after the letter is turned back into the enumerator. An empty report, from a killed
  // child, matches none of the letters and leaves both failure and outcome as they were made.
  if (report.starts_with("x")) run.failure = static_cast<Failure>(std::stoi(report.substr(1)));
  if (report.starts_with("s") || report.starts_with("f"))
    run.outcome = {report[0] == 's', report.substr(1), std::nullopt};
  return run;
}

TEST(DosNamesTest, FindsAFileWhateverTheCaseOfItsName) {
  ScopedTempDir dir;
  WriteFile("SIM2.AIR", "x");
  WriteFile("Tintbay.Ovl", "x");
  // The answer is the name as it stands in the directory, not as it was asked for, so that it can
  // be opened on a case-sensitive file system.
  EXPECT_EQ(FindDosName("sim2.air"), "SIM2.AIR");
  EXPECT_EQ(FindDosName("SIM2.AIR"), "SIM2.AIR");
  EXPECT_EQ(FindDosName("tintbay.ovl"), "Tintbay.Ovl");
  EXPECT_EQ(FindDosName("sim3.air"), std::nullopt);
  // From here two names differ only in case, and the one spelled as asked has to win over
  // "SIM2.AIR".
  WriteFile("sim2.air", "y");
  EXPECT_EQ(FindDosName("sim2.air"), "sim2.air") << "an exact match comes first";
}

TEST(PosixFileSystemTest, ReplacesTheWholeFileAndRemoves) {
  ScopedTempDir dir;
  PosixFileSystem files;
  // Far longer than the 17 bytes written next, so a tail of the old file left behind would show.
  WriteFile("ff", std::string(300, 'z'));
  files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
  EXPECT_EQ(ReadFile("ff"), "e01a8\r\n04\r\nw\r\nq\r\n");
  EXPECT_EQ(files.Remove("ff"), RemoveResult::Removed);
  EXPECT_FALSE(Exists("ff"));
  EXPECT_EQ(files.Remove("ff"), RemoveResult::NotPresent);
  files.WriteTextFile("ff", "new");
  EXPECT_EQ(ReadFile("ff"), "new");
}

// Tries to write "ff" and returns the failure that stopped it, after checking that the failure
// names the file.
Failure WriteFailure(FileSystem& files) {
  try {
    files.WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
  } catch (const PlatformFailure& failure) {
    EXPECT_EQ(failure.subject(), "ff");
    return failure.failure();
  }
  ADD_FAILURE() << "the write succeeded";
  // Reached only when nothing was thrown. The test has failed already by then; the value merely
  // gives the function something to return, and none of its callers expects it.
  return Failure::IllegalFunctionCall;
}

TEST(PosixFileSystemTest, APresentFileIsFoundWhateverTheCaseOfItsName) {
  ScopedTempDir dir;
  PosixFileSystem files;
  EXPECT_FALSE(files.Present("tintbay.ovl"));
  WriteFile("TINTBAY.OVL", "patcher");
  EXPECT_TRUE(files.Present("tintbay.ovl"));
  // Presence goes by what a link leads to: a link to a regular file counts, while one that leads
  // nowhere does not. A directory does not count under its own name either.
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
    // The directory is still writable, so putting a new file in the old one's place would be
    // possible; the refusal has to come from a look at the old file itself.
    WriteFile("ff", "old", 0444);
    EXPECT_EQ(WriteFailure(files), Failure::PathFileAccess) << "read-only";
    EXPECT_EQ(ReadFile("ff"), "old");
  }
  {
    ScopedTempDir dir;
    ::mkdir("ff", 0755);
    EXPECT_EQ(WriteFailure(files), Failure::PathFileAccess) << "a directory in the way";
    // A directory in the way is told apart from a missing file, for which Remove answers
    // NotPresent.
    EXPECT_EQ(files.Remove("ff"), RemoveResult::Refused);
  }
  {
    ScopedTempDir dir;
    WriteFile("ff", "old");
    // Reading is enough for an exclusive flock. The lock lasts until this descriptor is closed, so
    // it must stay open across the attempt to write.
    const int holder = ::open("ff", O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The lock belongs to another open file, as if another program held it.
    EXPECT_EQ(WriteFailure(files), Failure::PermissionDenied);
    ::close(holder);
    EXPECT_EQ(ReadFile("ff"), "old");
  }
}

// One system error reads differently by what was being done, so each row goes through every
// mapping. EMFILE, for one, is TooManyFiles on opening, PathFileAccess on writing and
// IllegalFunctionCall on starting a program.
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
  // Handed to FileErrorOf as the answer for errors without a word of their own; the rows that
  // expect kOther check that it comes back unchanged.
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
    // The script has 17 bytes, so at most 10 reach the disk and the rest is refused with EFBIG,
    // which the table above maps to DiskFull. With the signal not ignored the child would die
    // instead.
    LimitFileSize(10, /*kill=*/false);
    try {
      PosixFileSystem().WriteTextFile("ff", "e01a8\r\n04\r\nw\r\nq\r\n");
    } catch (const PlatformFailure& failure) {
      return failure.failure() == Failure::DiskFull;
    }
    // A write that succeeds under the limit is a failed test too.
    return false;
  }));
  // The child worked in this same scratch directory, so its parent sees whatever it left there.
  EXPECT_EQ(ReadFile("ff"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"ff"}) << "no temporary left";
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

// Every file the platform creates or replaces, with a link in the way: "ff" of a
// job, "d.exe" of the start-up copy, and a file a command's output is redirected
// to. The link is replaced by the new file; what it led to never changes.
TEST(FileReplacementTest, ALinkInTheWayIsReplacedAndItsTargetNeverChanges) {
  ScopedTempDir outside;
  const std::string home = (outside.path() / ".bashrc").string();
  // Nothing is ever put here by the test, so a file found under this name was made by writing
  // through the dangling link.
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
    // Gets the name about to be written. Four of the links are made under that very name; the last
    // goes under the name of the temporary beside it.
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
      // The outer directory lives through all 15 rounds, three writers by five links, so what lies
      // there is set anew each time; the inner directory is fresh by itself.
      WriteFile(home, "export PATH\n");
      ::unlink(beyond.c_str());
      WriteFile("SIM2.AIR", "aircraft");
      WriteFile("tintbay.ovl", kFakePatcher, 0755);
      link.make(writer.name);
      writer.write();
      struct stat status {};
      // lstat looks at the entry itself, where stat would follow a link still in place and show a
      // regular file. The link count finds a hard link that was kept: it would still share its
      // file with SIM2.AIR and count 2.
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

// Appending has to keep what is there, so a link cannot be replaced by a new file as with a single
// ">". The command is refused instead, and a missing file is created.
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
    // The command fails as an ordinary outcome, without a throw, and the reason names the file as
    // it was written on the line.
    const CommandOutcome outcome = interpreter.Run(std::string("d.exe sim2.air<sim2.air >>") + name);
    EXPECT_FALSE(outcome.succeeded) << name;
    EXPECT_EQ(outcome.reason, std::string(name) + " cannot be created");
  }
  EXPECT_EQ(ReadFile(home), "export PATH\n");
  EXPECT_EQ(ReadFile("SIM2.AIR"), "aircraft");
}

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

  // No blank stands between the argument and "<", so the interpreter has to end the argument at
  // the sign itself.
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
  // From here the patcher is reached only by its full path, blank included, while d.exe must
  // appear in this directory, the current one.
  std::filesystem::current_path("sim");
  const std::string installed = (dir.path() / "my tools/libexec/tintbay.ovl").string();
  EXPECT_TRUE(interpreter.Run(patch::InstallCommand(files, installed)).succeeded);
  EXPECT_EQ(ReadFile("d.exe"), kFakePatcher);
  EXPECT_EQ(::access("d.exe", X_OK), 0);
}

// Stand-ins for the kernel's ways of copying. The one that copies a part moves
// both offsets on as copy_file_range does.
int CloneNotOffered(int, int) { return EOPNOTSUPP; }
int CloneByWritingAMark(int, int destination) { return WriteAll(destination, "cloned") ? 0 : errno; }
ssize_t RangeNotOffered(int, int, std::size_t) {
  errno = EXDEV;
  return -1;
}
// Zero is how copy_file_range tells the end of the file. Coming before the known size is reached,
// it must not be taken for a finished copy.
ssize_t RangeAtEndAtOnce(int, int, std::size_t) { return 0; }
// 1000 bytes a call, then EINVAL from the fourth call on.
int g_range_calls = 0;
ssize_t RangeForThreeCalls(int source, int destination, std::size_t count) {
  // Counted before the comparison: calls one to three copy, and the fourth is the first to fail.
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
  // Running numbers, "0,1,2,", and not one repeated letter: a stretch skipped, copied twice or
  // taken from the wrong offset changes the text. It ends with the first number that brings it to
  // 307200 bytes, so the true size is asked for below.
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
    // The count is global and would run on from case to case; one left over would cut the three
    // good calls short.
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
      // Opened for writing only, so reading it fails with EBADF. The block below turns this round
      // for the destination. The error is the same on both sides, and only in_reading tells them
      // apart.
      UniqueFd unreadable(::open("source", O_WRONLY | O_CLOEXEC));
      UniqueFd destination(::open("copy", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
      const CopyResult result = CopyContents(unreadable.get(), destination.get(), 4096, kernel);
      EXPECT_EQ(result.error, EBADF);
      EXPECT_TRUE(result.in_reading);
    }
    {
      UniqueFd source(::open("source", O_RDONLY | O_CLOEXEC));
      // Opens the file that the block above created, so the two blocks must keep their order.
      UniqueFd unwritable(::open("copy", O_RDONLY | O_CLOEXEC));
      const CopyResult result = CopyContents(source.get(), unwritable.get(), 4096, kernel);
      EXPECT_EQ(result.error, EBADF);
      EXPECT_FALSE(result.in_reading);
    }
  }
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
  // With a d.exe already there, it can stay whole only if the source is looked for before anything
  // is replaced. The line is in capitals this time, to show that the command and "NUL" are known
  // in either case.
  WriteFile("d.exe", "kept");
  EXPECT_FALSE(interpreter.Run("COPY TINTBAY.OVL D.EXE >NUL").succeeded);
  EXPECT_EQ(ReadFile("d.exe"), "kept");
}

TEST(PosixCommandInterpreterTest, NothingInACommandLineIsInterpretedByAShell) {
  ScopedTempDir dir;
  PosixCommandInterpreter interpreter;
  WriteFile("d.exe", kFakePatcher, 0755);
  WriteFile("ff", "q\r\n");
  // The argument has no blank in it, so it must arrive as one, letter for letter. A shell would
  // expand $IFS to a blank, run both touch commands and split the line at the semicolon and the
  // ampersand.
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
  // "d.exe " takes 6 characters and the letters 118, which makes 124, the longest line accepted;
  // one letter more makes 125 and is refused.
  const std::string longest = "d.exe " + std::string(124 - 6, 'a');
  EXPECT_NO_THROW(interpreter.Run(longest));
  try {
    interpreter.Run(longest + "a");
    ADD_FAILURE() << "accepted";
  } catch (const PlatformFailure& failure) {
    EXPECT_EQ(failure.failure(), Failure::IllegalFunctionCall);
    // rfind with position 0 finds the words only at the very start, so more text may follow them.
    EXPECT_EQ(std::string(failure.what()).rfind("Illegal function call", 0), 0u);
  }
}

TEST(PosixCommandInterpreterTest, AFailedCopySaysWhyAndLeavesNothingBehind) {
  const std::string big(256 * 1024, 'p');
  struct Case {
    const char* name;
    std::function<void()> prepare;  // in the child
    std::string reason;
    // In sorted order, as Entries gives them. No list holds "d.exe.tintbay-new": a copy that fails
    // without being killed takes its temporary away.
    std::vector<std::string> left;
    // The start-up copy unless a case names its own line, as the one with an installed path does;
    // its reason then lacks the word "here".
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
         // The source is written before the limit is set; after it, these 256 KiB would themselves
         // be cut off at 64.
         WriteFile("tintbay.ovl", big);
         LimitFileSize(64 * 1024, /*kill=*/false);
       },
       "no room for d.exe",
       {"tintbay.ovl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const ChildRun run = RunInChild(c.command, c.prepare);
    // A copy that waited on the FIFO for a writer would be ended by the alarm and show here as
    // SIGALRM.
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.outcome.succeeded);
    EXPECT_EQ(run.outcome.reason, c.reason);
    EXPECT_EQ(Entries(), c.left);
  }
}

TEST(PosixCommandInterpreterTest, ACopyKilledHalfWayLeavesOneTemporaryThatTheNextCopyReplaces) {
  ScopedTempDir dir;
  WriteFile("tintbay.ovl", std::string(256 * 1024, 'p'), 0755);
  // Killed twice, so that the second run meets the temporary of the first: a new name for each run
  // would leave two of them.
  for (int kill = 1; kill <= 2; ++kill) {
    // The write past the limit kills the child as a SIGKILL would, half way.
    EXPECT_EQ(RunInChild(kInstall, [] { LimitFileSize(64 * 1024, /*kill=*/true); }).signal, SIGXFSZ);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"d.exe.tintbay-new", "tintbay.ovl"})) << "one fixed name";
  // Runs in the test's own process, which the limits set in the children do not reach.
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
    // The failure is set only when Run threw, so this also tells that the shortage did not come
    // back as an ordinary failed command.
    EXPECT_EQ(run.failure, Failure::IllegalFunctionCall);
  }
}

TEST(SignalWatchTest, AFileSizeLimitFailsTheCopyInsteadOfKillingTheProgram) {
  ScopedTempDir dir;
  WriteFile("tintbay.ovl", std::string(256 * 1024, 'p'), 0755);
  // The same copy and limit kill a child without signal handling, as the test of the copy killed
  // half way shows; the handling is the only difference here.
  const ChildRun run = RunInChild(
      kInstall, [] { LimitFileSize(64 * 1024, /*kill=*/true); }, /*watch_signals=*/true);
  EXPECT_EQ(run.signal, 0) << "not killed";
  EXPECT_FALSE(run.outcome.succeeded);
  EXPECT_EQ(run.outcome.reason, "no room for d.exe");
  // As the program lives on, it can remove its half-written temporary.
  EXPECT_EQ(Entries(), std::vector<std::string>{"tintbay.ovl"});
}

TEST(SignalWatchTest, NoDescriptorForItsPipeIsTooManyFiles) {
  EXPECT_TRUE(InChild([] {
    // A pipe takes two descriptors, so one left is too few.
    LeaveDescriptors(1);
    try {
      const SignalWatch watch;
    } catch (const PlatformFailure& failure) {
      return failure.failure() == Failure::TooManyFiles;
    }
    return false;
  }));
}

TEST(DirectoryLockTest, OneHolderAtATimeInADirectory) {
  // Made before `dir`, so that the directory made last is the current one, which a lock without an
  // argument is taken on.
  ScopedTempDir other;
  ScopedTempDir dir;
  {
    // Named, so it is held to the end of the block, while the unnamed locks below are gone at the
    // end of their own statements. A lock that is taken already is told by busy() and does not
    // throw.
    const DirectoryLock first;
    EXPECT_FALSE(first.busy());
    EXPECT_TRUE(DirectoryLock().busy()) << "a second holder in this process";
    EXPECT_TRUE(InChild([] { return DirectoryLock().busy(); })) << "and in another";
    EXPECT_FALSE(DirectoryLock(other.path().string()).busy()) << "another directory is free";
  }
  EXPECT_FALSE(DirectoryLock().busy()) << "free again once its holder is gone";
  EXPECT_TRUE(Entries().empty()) << "no file for the lock";
  try {
    // A directory that cannot be opened is a failure thrown by the constructor, not a busy lock.
    DirectoryLock missing("no-such-directory");
    ADD_FAILURE() << "a missing directory was locked";
  } catch (const PlatformFailure& failure) {
    EXPECT_EQ(failure.failure(), Failure::PathFileAccess);
  }
}

}  // namespace
}  // namespace platform
