// Files as bytes on a POSIX file system, in a scratch directory: loading by DOS
// name with its refusals, and a write back that never leaves a partial, resized
// or relinked file, whether the disk fills up or the patcher is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "base_support.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_system/storage.hpp"
#include "posix_test_support.hpp"
#include "temp_dir.hpp"

namespace platform {
namespace {

using testing_support::Entries;
using testing_support::InChild;
using testing_support::LimitFileSize;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// A small aircraft-like file: byte i holding i * 7 + 3.
std::string Aircraft(std::size_t size = 512) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::size_t FilesIn(const char* directory) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

// Loads `name` and writes it back with `changes` made; the write back's result.
base::Optional<FileError> Change(const std::string& name,
                                 const std::vector<std::pair<std::size_t, char>>& changes) {
  PosixByteFiles files;
  LoadedFile file = files.Load(name);
  EXPECT_FALSE(file.error);
  std::vector<std::uint8_t> bytes = testing_support::StdVector(file.bytes);
  for (const auto& [offset, value] : changes) bytes[offset] = static_cast<std::uint8_t>(value);
  return files.WriteBack(file, bytes);
}

// Gives `name` `content` as another program would, then the modification time it
// had and `later` nanoseconds.
void ChangeLeavingTheTime(const std::string& name, const std::string& content, std::int64_t later) {
  struct stat before {};
  ::stat(name.c_str(), &before);
  WriteFile(name, content);
  const std::int64_t at = ModificationTime(before) + later;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {at / 1000000000, at % 1000000000}};
  ::utimensat(AT_FDCWD, name.c_str(), times, 0);
}

// The same a second later, so that the change shows whatever the clock's grain.
void ChangeBehindTheBack(const std::string& name, const std::string& content) {
  ChangeLeavingTheTime(name, content, 1000000000);
}

// The same with the modification time put back: on FAT a change within the same
// second shows no more than this.
void ChangeKeepingTheStamp(const std::string& name, const std::string& content) {
  ChangeLeavingTheTime(name, content, 0);
}

TEST(PosixByteFilesTest, LoadsByDosNameAndRefusesWhatIsNoAircraftFile) {
  ScopedTempDir dir;
  PosixByteFiles files;
  WriteFile("SIM2.AIR", Aircraft());
  const LoadedFile file = files.Load("sim2.air");
  EXPECT_FALSE(file.error);
  EXPECT_EQ(file.path, "SIM2.AIR");
  EXPECT_EQ(file.bytes, Bytes(Aircraft()));

  WriteFile("empty.air", "");
  ::mkdir("folder.air", 0755);
  ::mkfifo("fifo.air", 0644);  // opened without waiting for a writer
  WriteFile("large.air", "");
  ::truncate("large.air", static_cast<off_t>(kMaxFileSize) + 1);
  struct Case {
    const char* name;
    FileError error;
  };
  for (const Case& c : {Case{"sim3.air", FileError::NotFound}, Case{"empty.air", FileError::Empty},
                        Case{"folder.air", FileError::NotAFile}, Case{"fifo.air", FileError::NotAFile},
                        Case{"large.air", FileError::TooLarge}}) {
    SCOPED_TRACE(c.name);
    const LoadedFile refused = files.Load(c.name);
    EXPECT_EQ(refused.error, c.error);
    EXPECT_TRUE(refused.bytes.empty());
  }
  if (::geteuid() != 0) {
    WriteFile("secret.air", Aircraft(), 0000);
    EXPECT_EQ(files.Load("secret.air").error, FileError::AccessDenied);
  }
}

TEST(PosixByteFilesTest, AChangeWithinOneSectorIsWrittenInPlace) {
  ScopedTempDir dir;
  WriteFile("sim2.air", Aircraft());
  ASSERT_EQ(::link("sim2.air", "hard-link"), 0);
  struct stat before {};
  ::stat("sim2.air", &before);
  EXPECT_EQ(Change("sim2.air", {{0xA6, 1}, {0xA7, 2}, {0xA8, 3}}), std::nullopt);
  struct stat after {};
  ::stat("sim2.air", &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile("hard-link").substr(0xA6, 3), "\x01\x02\x03") << "the other link sees the change";
}

TEST(PosixByteFilesTest, ALargerChangeKeepsPermissionsAndLinks) {
  ScopedTempDir dir;
  ::mkdir("real", 0755);
  WriteFile("real/sim4.air", Aircraft(4096), 0640);
  ::symlink("real/sim4.air", "sim4.air");
  EXPECT_EQ(Change("sim4.air", {{0x000, 5}, {0xE00, 6}}), std::nullopt);
  struct stat status {};
  ASSERT_EQ(::lstat("sim4.air", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(::stat("real/sim4.air", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  const std::string now = ReadFile("real/sim4.air");
  EXPECT_EQ(now[0x000], 5);
  EXPECT_EQ(now[0xE00], 6);
  EXPECT_EQ(FilesIn("real"), 1u) << "no file left behind";
}

TEST(PosixByteFilesTest, RefusesAReadOnlyFileWhetherOrNotAByteWouldChange) {
  ScopedTempDir dir;
  // Like DOS, for the superuser too.
  WriteFile("sim2.air", Aircraft(), 0444);
  EXPECT_EQ(Change("sim2.air", {{0xAE, 5}}), FileError::ReadOnly);
  EXPECT_EQ(Change("sim2.air", {{0xAE, Aircraft()[0xAE]}}), FileError::ReadOnly)
      << "the byte holds it already";
  EXPECT_EQ(ReadFile("sim2.air"), Aircraft());
  WriteFile("sim3.air", Aircraft());
  EXPECT_EQ(Change("sim3.air", {{0xAE, Aircraft()[0xAE]}}), std::nullopt)
      << "a writable one: nothing to write";
}

// Another program changes the file between the load and the write back: its change
// stays and the write back is refused, in place and by a whole copy alike. The
// whole copy, which would overwrite every byte, compares them first, so a change
// that left the stamp as it was is refused too; a write in place touches only the
// bytes it changes, and the other program's change stays beside them.
TEST(PosixByteFilesTest, RefusesAFileThatAnotherProgramChangedSinceItWasLoaded) {
  struct Case {
    const char* what;
    std::string meanwhile;  // what the other program leaves in the file
    bool stamp_kept;
    std::vector<std::size_t> changes;
    base::Optional<FileError> result;
  };
  std::string same_length = Aircraft(4096);
  same_length[0x300] = 0x41;
  std::string both = same_length;
  both[0xAE] = 5;
  const Case cases[] = {
      {"a byte, one sector", same_length, false, {0xAE}, FileError::ChangedSinceLoaded},
      {"a byte, two sectors", same_length, false, {0x000, 0xE00}, FileError::ChangedSinceLoaded},
      {"the length", Aircraft(600), false, {0xAE}, FileError::ChangedSinceLoaded},
      {"a byte, two sectors, the stamp kept",
       same_length,
       true,
       {0x000, 0xE00},
       FileError::ChangedSinceLoaded},
      {"a byte, one sector, the stamp kept", same_length, true, {0xAE}, base::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    PosixByteFiles files;
    WriteFile("sim2.air", Aircraft(4096));
    LoadedFile file = files.Load("sim2.air");
    std::vector<std::uint8_t> bytes = testing_support::StdVector(file.bytes);
    for (std::size_t offset : c.changes) bytes[offset] = 5;
    (c.stamp_kept ? ChangeKeepingTheStamp : ChangeBehindTheBack)("sim2.air", c.meanwhile);
    EXPECT_EQ(files.WriteBack(file, bytes), c.result);
    EXPECT_TRUE(ReadFile("sim2.air") == (c.result ? c.meanwhile : both));
    EXPECT_EQ(FilesIn("."), 1u) << "no copy left behind";
  }
}

// Two write backs in one run: the second takes the file as the first left it.
TEST(PosixByteFilesTest, AWriteBackLeavesTheLoadedFileAsTheFileNowIs) {
  ScopedTempDir dir;
  PosixByteFiles files;
  WriteFile("sim2.air", Aircraft(4096));
  LoadedFile file = files.Load("sim2.air");
  std::vector<std::uint8_t> bytes = testing_support::StdVector(file.bytes);
  bytes[0xAE] = 5;
  ASSERT_EQ(files.WriteBack(file, bytes), std::nullopt);
  EXPECT_EQ(file.bytes, bytes);
  bytes[0x000] = 6;
  bytes[0xE00] = 7;
  ASSERT_EQ(files.WriteBack(file, bytes), std::nullopt);
  EXPECT_EQ(file.bytes, bytes);
  EXPECT_EQ(files.Load("sim2.air").stamp, file.stamp);
  EXPECT_TRUE(Bytes(ReadFile("sim2.air")) == bytes);
}

// Has a patcher killed while it makes a whole copy of `name`, as a file-size limit
// kills it half way; the copy it leaves behind.
std::string CopyLeftByAKill(const std::string& name) {
  const std::vector<std::string> before = Entries();
  const pid_t child = ::fork();
  if (child == 0) {
    LimitFileSize(1000, /*kill=*/true);
    Change(name, {{0x000, 5}, {0xE00, 6}});
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  std::vector<std::string> left;
  for (const std::string& entry : Entries()) {
    if (std::find(before.begin(), before.end(), entry) == before.end()) left.push_back(entry);
  }
  EXPECT_EQ(left.size(), 1u);
  return left.empty() ? std::string() : left.front();
}

// A patcher killed while it made a copy leaves it behind, as a hidden file of a
// name of the patcher's own: the next copy of the file removes it, but not a copy
// that another patcher is making now (it holds it locked), nor one of another
// file, nor a file of the user's of that shape without the patcher's mark.
TEST(PosixByteFilesTest, TheNextCopyRemovesTheCopiesThatKilledPatchersLeft) {
  ScopedTempDir dir;
  WriteFile("sim2.air", Aircraft(4096));
  WriteFile("sim3.air", Aircraft(4096));
  const std::string stale = CopyLeftByAKill("sim2.air");
  const std::string live = CopyLeftByAKill("sim2.air");
  const std::string other = CopyLeftByAKill("sim3.air");
  EXPECT_TRUE(stale.starts_with(".sim2.air.tintbay-")) << stale;
  EXPECT_TRUE(other.starts_with(".sim3.air.tintbay-")) << other;
  const std::vector<std::string> users = {".sim2.air.tintbay-Ab12Cd", ".sim2.air.tintbay-Ab12Cd-0123abcd",
                                          ".sim2.air.tintbay-" + stale.substr(18, 6) + "-00000000"};
  for (const std::string& name : users) WriteFile(name, "the user's");
  const int locked = ::open(live.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);
  EXPECT_EQ(Change("sim2.air", {{0x000, 5}, {0xE00, 6}}), std::nullopt);
  ::close(locked);
  std::vector<std::string> expected = users;
  expected.insert(expected.end(), {live, other, "sim2.air", "sim3.air"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  for (const std::string& name : users) EXPECT_EQ(ReadFile(name), "the user's");
}

TEST(PosixByteFilesTest, AFullDiskLeavesTheFileAsItWas) {
  ScopedTempDir dir;
  const std::string original = Aircraft(4096);
  WriteFile("sim2.air", original);
  EXPECT_TRUE(InChild([] {
    LimitFileSize(1000, false);
    return Change("sim2.air", {{0x000, 5}, {0xE00, 6}}) == FileError::DiskFull;
  }));
  EXPECT_TRUE(ReadFile("sim2.air") == original);
  EXPECT_EQ(FilesIn("."), 1u) << "no file left behind";
}

TEST(PosixByteFilesTest, AKillAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  ScopedTempDir dir;
  // Large enough that the write takes a while, so the kills land inside it.
  const std::string original = Aircraft(8u << 20);
  std::string patched = original;
  patched[0x000] = 0x05;
  patched[0xE00] = 0x06;
  // Two bytes in different sectors: the patcher writes a whole new copy.
  WriteFile("script", "e0100\r\n05\r\ne0f00\r\n06\r\nw\r\nq\r\n");
  std::mt19937 random(20261223);
  int old_seen = 0;
  int new_seen = 0;
  for (int round = 0; round < 40; ++round) {
    WriteFile("sim2.air", original);
    const pid_t child = ::fork();
    if (child == 0) {
      ::freopen("script", "r", stdin);
      ::freopen("/dev/null", "w", stdout);
      ::execl(TINTBAY_PATCHER_PATH, "d.exe", "sim2.air", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 80000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = ReadFile("sim2.air");
    ASSERT_TRUE(now == original || now == patched) << "round " << round << ": size " << now.size();
    (now == original ? old_seen : new_seen) += 1;
  }
  std::printf("kills before the rename: %d, after: %d\n", old_seen, new_seen);
}

}  // namespace
}  // namespace platform
