#include "platform/backends/posix_dos/find_dos_name.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace platform {

std::optional<std::string> FindDosName(std::string_view name, const std::string& directory) {
  if (name.empty()) return std::nullopt;
  const std::string exact(name);
  const std::string path = directory == "." ? exact : directory + "/" + exact;
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0) return exact;
  if (exact.find('/') != std::string::npos) return std::nullopt;

  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (SameDosName(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
  }
  return found;
}

}  // namespace platform
