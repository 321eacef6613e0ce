#include "main/installed_patcher.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace entry {

std::string InstalledPatcherOf(std::string_view program_path) {
  // TINTBAY_INSTALLED_PATCHER: the patcher's path relative to the program's
  // directory, from the install layout of the build.
  const std::filesystem::path patcher =
      (std::filesystem::path(program_path).parent_path() / TINTBAY_INSTALLED_PATCHER).lexically_normal();
  struct stat status {};
  if (::stat(patcher.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return patcher.string();
}

std::string InstalledPatcher() {
  std::string program(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<std::size_t>(length) == program.size()) return {};
  program.resize(static_cast<std::size_t>(length));
  return InstalledPatcherOf(program);
}

}  // namespace entry
