#include "platform/backends/posix_dos/find_dos_name.hpp"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include "platform/backends/posix_system/posix_fd.hpp"

namespace platform {

base::Optional<base::String> FindDosName(base::Text name) {
  errno = ENOENT;
  if (name.empty()) return base::kNone;
  base::String exact(name);
  struct stat status {};
  if (lstat(exact.c_str(), &status) == 0) return exact;
  if (name.find('/') != base::Text::kNowhere) return base::kNone;

  base::Optional<base::String> found;
  {
    const UniqueDir dir(opendir("."));
    if (!dir) return base::kNone;  // errno tells why: no descriptor left, no permission
    while (const dirent* entry = readdir(dir.get())) {
      const base::Text candidate(entry->d_name);
      if (SameDosName(candidate, name) && (!found || candidate < *found)) found = base::String(candidate);
    }
  }
  errno = ENOENT;
  return found;
}

}  // namespace platform
