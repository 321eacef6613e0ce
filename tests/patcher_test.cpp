// The patcher: the byte each command changes and nothing else, bad input that
// changes nothing, and a file that is never left partial.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "catalogue/aircraft_catalogue.hpp"
#include "patcher/debug_commands.hpp"
#include "patcher/patcher.hpp"
#include "temp_dir.hpp"

namespace patcher {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// A small aircraft-like file: 512 bytes, byte i holding i * 7 + 3.
std::string Aircraft(std::size_t size = 512) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

struct PatchRun {
  int status;
  std::string out;
  std::string errors;
};

PatchRun Patch(const std::string& file, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream errors;
  const int status = RunPatcher("d.exe", file, in, out, errors);
  return {status, out.str(), errors.str()};
}

TEST(ParseCommandTest, TheFormsOfEachCommand) {
  struct Case {
    const char* line;
    unsigned address;
    std::vector<std::uint8_t> values;  // empty: values on the next line
  };
  for (const Case& c : {Case{"e01ae", 0x1AE, {}}, Case{"E 01AE", 0x1AE, {}}, Case{"e1ae", 0x1AE, {}},
                        Case{"  e 100 05 0D", 0x100, {0x05, 0x0D}}, Case{"e100,5,ff", 0x100, {0x05, 0xFF}},
                        Case{"e 100 'Hi' 0", 0x100, {'H', 'i', 0}}}) {
    SCOPED_TRACE(c.line);
    const Command command = ParseCommand(c.line);
    const auto* enter = std::get_if<EnterCommand>(&command);
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->address, c.address);
    EXPECT_EQ(enter->values.value_or(std::vector<std::uint8_t>{}), c.values);
    EXPECT_EQ(enter->values.has_value(), !c.values.empty());
  }
  EXPECT_TRUE(std::holds_alternative<WriteCommand>(ParseCommand("W")));
  EXPECT_TRUE(std::holds_alternative<QuitCommand>(ParseCommand(" q ")));
  EXPECT_TRUE(std::holds_alternative<NoCommand>(ParseCommand("   ")));
  EXPECT_TRUE(std::holds_alternative<DumpCommand>(ParseCommand("d")));
  EXPECT_EQ(std::get<DumpCommand>(ParseCommand("d 1a0")).address, 0x1A0);
  for (const char* bad :
       {"x", "e", "ezz", "e12345", "w 100", "e01ae 123", "e01ae zz", "e01ae '05", "q now", "d 1g"}) {
    EXPECT_TRUE(std::holds_alternative<BadCommand>(ParseCommand(bad))) << bad;
  }
}

TEST(PatcherTest, EveryCatalogueAddressChangesExactlyItsByte) {
  ScopedTempDir dir;
  const std::string original = Aircraft();
  for (const catalogue::AircraftEntry& aircraft : catalogue::kAircraftCatalogue) {
    for (const catalogue::PartEntry& part : aircraft.parts) {
      // 0d is a carriage return as a byte value: the entry ends on the line end,
      // never on the value.
      for (const char* code : {"00", "05", "0d", "0a", "10"}) {
        SCOPED_TRACE(std::string(part.address_text) + " " + code);
        WriteFile("sim1.air", original);
        const PatchRun run =
            Patch("sim1.air", std::string(part.address_text) + "\r\n" + code + "\r\nw\r\nq\r\n");
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string expected = original;
        const std::size_t offset = std::stoul(std::string(part.address_text.substr(1)), nullptr, 16) - 0x100;
        expected[offset] = static_cast<char>(std::stoul(code, nullptr, 16));
        EXPECT_EQ(ReadFile("sim1.air"), expected);
      }
    }
  }
}

TEST(PatcherTest, LineEndsCaseAndListsOfBytes) {
  ScopedTempDir dir;
  const std::string original = Aircraft();
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::pair<std::size_t, char>> changes;
  };
  const Case cases[] = {
      {"LF line ends", "e01ae\n05\nw\nq\n", {{0xAE, 0x05}}},
      {"CR line ends", "e01ae\r05\rw\rq\r", {{0xAE, 0x05}}},
      {"upper case", "E01AE\r\n0D\r\nW\r\nQ\r\n", {{0xAE, 0x0D}}},
      {"several values on the value line", "e 1a6\r\n01 02 03\r\nw\r\n", {{0xA6, 1}, {0xA7, 2}, {0xA8, 3}}},
      {"a list on the command line", "e 1a6 0d 0a\r\nw\r\n", {{0xA6, 0x0D}, {0xA7, 0x0A}}},
      {"an empty value line keeps the byte", "e01ae\r\n\r\nw\r\nq\r\n", {}},
      {"no w, no change", "e01ae\r\n05\r\nq\r\n", {}},
      {"end of input without q", "e01ae\r\n05\r\n", {}},
      {"last byte of the file", "e02ff\r\n77\r\nw\r\n", {{0x1FF, 0x77}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("SIM2.AIR", original);
    const PatchRun run = Patch("sim2.air", c.script);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string expected = original;
    for (const auto& [offset, value] : c.changes) expected[offset] = value;
    EXPECT_EQ(ReadFile("SIM2.AIR"), expected);
    EXPECT_FALSE(Exists("sim2.air")) << "the file keeps its name";
  }
}

TEST(PatcherTest, BadInputChangesNothingAndSaysWhy) {
  const std::string original = Aircraft();
  struct Case {
    const char* name;
    std::string script;
    const char* reason;  // in the line on the standard error
  };
  const Case cases[] = {
      {"unknown command", "x 01ae\r\nw\r\nq\r\n", "unknown command"},
      {"bad hexadecimal value", "e01ae\r\nzz\r\nw\r\nq\r\n", "bad hexadecimal value"},
      {"three digits", "e01ae\r\n123\r\nw\r\nq\r\n", "bad hexadecimal value"},
      {"below the file", "e00ff\r\n05\r\nw\r\nq\r\n", "outside the file"},
      {"past the file", "e0300\r\n05\r\nw\r\nq\r\n", "outside the file"},
      {"a list running past the file", "e 2ff 01 02\r\nw\r\n", "outside the file"},
      {"no value line", "e01ae", "no value line"},
      {"a command as the value line", "e01ae\r\nw\r\nq\r\n", "bad hexadecimal value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile("sim2.air", original);
    const PatchRun run = Patch("sim2.air", c.script);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(ReadFile("sim2.air"), original);
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("d.exe: sim2.air: "), 0u);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
  }
  ScopedTempDir dir;
  WriteFile("sim2.air", original);
  const PatchRun run = Patch("sim2.air", "x\r\n");
  EXPECT_EQ(run.out, "x\n^ Error\n") << "DEBUG's mark under the fault";
}

TEST(PatcherTest, FilesThatCannotBePatched) {
  const std::string script = "e01ae\r\n05\r\nw\r\nq\r\n";
  {
    ScopedTempDir dir;
    const PatchRun run = Patch("sim2.air", script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "d.exe: sim2.air: file not found\n");
    EXPECT_EQ(run.out, "File not found\n");
    EXPECT_FALSE(Exists("sim2.air")) << "never created";
  }
  {
    ScopedTempDir dir;
    WriteFile("sim2.air", Aircraft(), 0444);
    const PatchRun run = Patch("sim2.air", script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "d.exe: sim2.air: file is read-only\n");
    EXPECT_EQ(ReadFile("sim2.air"), Aircraft());
  }
  {
    ScopedTempDir dir;
    WriteFile("sim2.air", "");
    EXPECT_EQ(Patch("sim2.air", script).errors, "d.exe: sim2.air: file is empty\n");
    EXPECT_EQ(ReadFile("sim2.air"), "");
  }
  {
    ScopedTempDir dir;
    ::mkdir("sim2.air", 0755);
    EXPECT_EQ(Patch("sim2.air", script).errors, "d.exe: sim2.air: not a file\n");
  }
}

TEST(PatcherTest, KeepsPermissionsAndLinks) {
  ScopedTempDir dir;
  ::mkdir("real", 0755);
  WriteFile("real/sim4.air", Aircraft(), 0640);
  ::symlink("real/sim4.air", "sim4.air");
  EXPECT_EQ(Patch("sim4.air", "e01a8\r\n04\r\nw\r\nq\r\n").status, 0);
  struct stat status {};
  ASSERT_EQ(::lstat("sim4.air", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(::stat("real/sim4.air", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("real/sim4.air")[0xA8], 0x04);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), {}), 1) << "no file left behind";
}

TEST(PatcherTest, DumpsInDebugsLayout) {
  ScopedTempDir dir;
  WriteFile("f", "ABCDEFGHIJKLMNOPQ\x01");
  const PatchRun run = Patch("f", "d\r\nd 10a\r\n");
  const std::string blank_cells(14 * 3, ' ');
  EXPECT_EQ(run.out,
            "0000:0100  41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n"
            "0000:0110  51 01 " +
                blank_cells +
                "  Q.              \n"
                "0000:0100  " +
                std::string(10 * 3, ' ') + "4B 4C 4D 4E 4F 50   " + std::string(10, ' ') +
                "KLMNOP\n"
                "0000:0110  51 01 " +
                blank_cells + "  Q.              \n");
}

// Two bytes in different sectors: the patcher writes a whole new copy.
constexpr const char* kTwoSectorPatch = "e0100\r\n05\r\ne0f00\r\n06\r\nw\r\nq\r\n";

TEST(PatcherTest, AChangeWithinOneSectorIsWrittenInPlace) {
  ScopedTempDir dir;
  WriteFile("sim2.air", Aircraft());
  ASSERT_EQ(::link("sim2.air", "hard-link"), 0);
  struct stat before {};
  ::stat("sim2.air", &before);
  EXPECT_EQ(Patch("sim2.air", "e 1a6 01 02 03\r\nw\r\n").status, 0);
  struct stat after {};
  ::stat("sim2.air", &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile("hard-link").substr(0xA6, 3), "\x01\x02\x03") << "the other link sees the change";
}

TEST(PatcherTest, AFullDiskLeavesTheFileAsItWas) {
  ScopedTempDir dir;
  const std::string original = Aircraft(4096);
  WriteFile("sim2.air", original);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const PatchRun run = Patch("sim2.air", kTwoSectorPatch);
    ::_exit(run.status == 1 && run.errors == "d.exe: sim2.air: disk full\n" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ReadFile("sim2.air") == original);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "no file left behind";
}

TEST(PatcherTest, AKillAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  ScopedTempDir dir;
  // Large enough that the write takes a while, so the kills land inside it.
  const std::string original = Aircraft(8u << 20);
  std::string patched = original;
  patched[0x000] = 0x05;
  patched[0xE00] = 0x06;
  WriteFile("script", kTwoSectorPatch);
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
}  // namespace patcher
