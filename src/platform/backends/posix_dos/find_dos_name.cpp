#include "platform/backends/posix_dos/find_dos_name.hpp"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include "platform/backends/posix_system/posix_fd.hpp"

namespace platform {

namespace {

// The first entry of the directory, in sorted order, whose name differs from
// `name` at most in case; errno as FindDosName leaves it.
base::Optional<base::String> ScanForDosName(base::Text name) {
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

}  // namespace

base::Optional<base::String> FindDosName(base::Text name) {
  errno = ENOENT;
  if (name.empty()) return base::kNone;
  base::String exact(name);
  struct stat status {};
  if (lstat(exact.c_str(), &status) == 0) return exact;
  if (name.find('/') != base::Text::kNowhere) return base::kNone;
  // The name in capitals, as DOS writes names, is the one the directory would give
  // first: where it is there, the directory is not read.
  base::String capitals = DosCapitals(name);
  if (base::Text(capitals) != name && lstat(capitals.c_str(), &status) == 0) return capitals;
  return ScanForDosName(name);
}

int OpenDosName(base::Text name, int flags, base::String& path) {
  path = base::String(name);
  const int fd = OpenUninherited(path.c_str(), flags);
  if (fd >= 0 || errno != ENOENT || name.empty() || name.find('/') != base::Text::kNowhere) return fd;
  if (base::String capitals = DosCapitals(name); base::Text(capitals) != name) {
    const int in_capitals = OpenUninherited(capitals.c_str(), flags);
    if (in_capitals >= 0 || errno != ENOENT) {
      path = base::Move(capitals);
      return in_capitals;
    }
  }
  // A link to nothing under the name asked for is what that name stands for,
  // though it opens as no file; the capitals, first in sorted order, were tried.
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0) {
    errno = ENOENT;
    return -1;
  }
  auto found = ScanForDosName(name);
  if (!found) return -1;
  path = base::Move(*found);
  return OpenUninherited(path.c_str(), flags);
}

}  // namespace platform
