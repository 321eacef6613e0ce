#include "platform/backends/posix_dos/find_dos_name.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/backends/posix_system/posix_fd.hpp"

namespace platform {

std::optional<std::string> FindDosName(std::string_view name) {
  errno = ENOENT;
  if (name.empty()) return std::nullopt;
  const std::string exact(name);
  struct stat status {};
  if (lstat(exact.c_str(), &status) == 0) return exact;
  if (exact.find('/') != std::string::npos) return std::nullopt;

  std::optional<std::string> found;
  {
    const UniqueDir dir(opendir("."));
    if (!dir) return std::nullopt;  // errno tells why: no descriptor left, no permission
    while (const dirent* entry = readdir(dir.get())) {
      const std::string_view candidate(entry->d_name);
      if (SameDosName(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
    }
  }
  errno = ENOENT;
  return found;
}

}  // namespace platform
