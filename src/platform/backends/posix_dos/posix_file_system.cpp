#include "platform/backends/posix_dos/posix_file_system.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/backends/posix_dos/file_replacement.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_errors.hpp"

namespace platform {

namespace {

// What stands in the way of a file of the program's own, for an errno of
// DosReplaceable.
WriteError InTheWayOf(int error) {
  switch (error) {
    case EACCES: return WriteError::ReadOnlyFile;
    case EAGAIN: return WriteError::InUse;
    case EISDIR:
    case EINVAL: return WriteError::NotAFile;
    default: return WriteErrorOf(error);
  }
}

}  // namespace

std::optional<WriteError> PosixFileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::string path(name);
  if (const int error = DosReplaceable(path); error != 0) return InTheWayOf(error);
  FileReplacement file(path, 0666);
  if (file.error() != 0) return WriteErrorOf(file.error());
  if (!WriteAll(file.fd(), content)) return WriteErrorOf(errno);
  if (const int error = file.Close(); error != 0) return WriteErrorOf(error);
  if (const int error = file.Replace(); error != 0) return WriteErrorOf(error);
  return std::nullopt;
}

RemoveResult PosixFileSystem::Remove(std::string_view name) {
  if (::unlink(std::string(name).c_str()) == 0) return RemoveResult::Removed;
  return errno == ENOENT ? RemoveResult::NotPresent : RemoveResult::Refused;
}

bool PosixFileSystem::Present(std::string_view name) {
  const auto found = FindDosName(name);
  struct stat status {};
  return found && ::stat(found->c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace platform
