#include "platform/backends/posix_dos/posix_file_system.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/backends/posix_dos/dos_names.hpp"
#include "platform/backends/posix_dos/posix_fd.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

Failure FailureOfOpening(int error) {
  switch (error) {
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return Failure::PermissionDenied;
    case EMFILE:
    case ENFILE:
    case ENOSPC:  // no room for a new directory entry
    case EDQUOT: return Failure::TooManyFiles;
    case ENOMEM: return Failure::OutOfMemory;
    default:  // EACCES, EPERM, EROFS, EISDIR, ENOTDIR, ENOENT, ELOOP, ...
      return Failure::PathFileAccess;
  }
}

Failure FailureOfWriting(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Failure::DiskFull;
    case EAGAIN: return Failure::PermissionDenied;
    default: return Failure::PathFileAccess;
  }
}

namespace {

[[noreturn]] void Fail(Failure failure, std::string_view name, int error) {
  throw PlatformFailure(failure, std::string(name), std::strerror(error));
}

}  // namespace

void PosixFileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) Fail(FailureOfOpening(errno), name, errno);
  UniqueFd closer(fd);

  struct stat status {};
  if (fstat(fd, &status) != 0) Fail(Failure::PathFileAccess, name, errno);
  if (!S_ISREG(status.st_mode)) Fail(Failure::PathFileAccess, name, EINVAL);
  if ((status.st_mode & 0222) == 0) Fail(Failure::PathFileAccess, name, EACCES);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    Fail(Failure::PermissionDenied, name, errno);
  }

  // The file is replaced whole: nothing of an older, longer content survives.
  if (ftruncate(fd, 0) != 0) Fail(FailureOfWriting(errno), name, errno);
  if (!WriteAll(fd, content)) Fail(FailureOfWriting(errno), name, errno);
  if (const int error = closer.Close(); error != 0) Fail(FailureOfWriting(error), name, error);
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
