// The patcher installed with the program, found from the program's own place in
// an install tree laid out in a scratch directory.
#include "entry/installed_patcher.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "temp_dir.hpp"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// The relative paths and those under root must name the same tree, so this relies on the scratch
// directory being the current one.
TEST(InstalledPatcherTest, LiesInLibexecBesideTheProgramsDirectory) {
  ScopedTempDir dir;
  std::filesystem::create_directories("usr/bin");
  std::filesystem::create_directories("usr/libexec/tintbay");
  const std::string root = dir.path().string();
  // No file is ever made at this path: the answer depends on where the program would lie.
  const std::string program = root + "/usr/bin/tintbay";

  EXPECT_EQ(entry::InstalledPatcherOf(program), "") << "not installed";
  WriteFile("usr/libexec/tintbay/tintbay.ovl", "patcher", 0755);
  EXPECT_EQ(entry::InstalledPatcherOf(program), root + "/usr/libexec/tintbay/tintbay.ovl");
  EXPECT_EQ(entry::InstalledPatcherOf(root + "/usr/./bin/tintbay"), root + "/usr/libexec/tintbay/tintbay.ovl")
      << "a path without . or .. steps";
  // There is no usr/sbin in the tree, so the .. step has to be resolved in the text of the path.
  EXPECT_EQ(entry::InstalledPatcherOf(root + "/usr/sbin/../bin//tintbay"),
            root + "/usr/libexec/tintbay/tintbay.ovl");
  // Seen from usr, the neighbouring libexec would lie directly under root, where there is none.
  EXPECT_EQ(entry::InstalledPatcherOf(root + "/usr/tintbay"), "") << "only from its own place";

  // The file must go first, since the directory takes over its name.
  std::filesystem::remove("usr/libexec/tintbay/tintbay.ovl");
  std::filesystem::create_directory("usr/libexec/tintbay/tintbay.ovl");
  EXPECT_EQ(entry::InstalledPatcherOf(program), "") << "a directory is no patcher";
}

}  // namespace
