#include "platform/backends/posix_dos/find_dos_name.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

std::optional<std::string> FindDosName(std::string_view name, const std::string& directory) {
  errno = ENOENT;
  if (name.empty()) return std::nullopt;
  const std::string exact(name);
  const std::string path = directory == "." ? exact : directory + "/" + exact;
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0) return exact;
  if (exact.find('/') != std::string::npos) return std::nullopt;

  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;  // errno tells why: no descriptor left, no permission
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (SameDosName(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
  }
  closedir(dir);
  errno = ENOENT;
  return found;
}

}  // namespace platform
