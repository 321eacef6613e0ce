// A fresh directory that a test works in: it is the current directory while the
// object lives, and it is removed with everything in it afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

// The current directory belongs to the whole process, so nested objects must end in reverse order,
// as locals do.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tintbay-test-XXXXXX").string();
    // mkdtemp writes the name over the X's in place, so the pattern must be a modifiable string.
    path_ = ::mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScopedTempDir() {
    // Steps out before the directory is removed.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // A test may have taken away its own rights to the directory; without them remove_all could
    // not empty it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void WriteFile(const std::string& name, const std::string& content, mode_t mode = 0644) {
  // The temporary stream closes at the end of this statement, so the content is written before
  // chmod sets the mode, whatever the umask.
  std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
  ::chmod(name.c_str(), mode);
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& name) {
  struct stat status {};
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(name.c_str(), &status) == 0;
}

}  // namespace testing_support
