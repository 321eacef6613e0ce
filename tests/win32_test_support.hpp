// What the tests of the Windows backends share: a fresh folder to work in and
// whole files read and written as the tests set them up.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

/// A fresh folder that is the current directory while the object lives, removed
/// with everything in it afterwards.
class ScopedTempFolder {
 public:
  ScopedTempFolder() {
    previous_ = std::filesystem::current_path();
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned attempt = ::GetTickCount() ^ ::GetCurrentProcessId();; ++attempt) {
      path_ = base / ("tintbay-test-" + std::to_string(attempt));
      if (std::filesystem::create_directory(path_)) break;
    }
    std::filesystem::current_path(path_);
  }
  ~ScopedTempFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& name) {
  return ::GetFileAttributesW(std::filesystem::path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void SetReadOnly(const std::string& name) {
  ::SetFileAttributesW(std::filesystem::path(name).c_str(), FILE_ATTRIBUTE_READONLY);
}

}  // namespace testing_support
