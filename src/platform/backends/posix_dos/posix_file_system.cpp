#include "platform/backends/posix_dos/posix_file_system.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/backends/posix_dos/file_replacement.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_dos/posix_fd.hpp"
#include "platform/backends/posix_dos/system_errors.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

namespace {

[[noreturn]] void Fail(Failure failure, std::string_view name, int error) {
  throw PlatformFailure(failure, std::string(name), std::strerror(error));
}

}  // namespace

void PosixFileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::string path(name);
  if (const int error = DosReplaceable(path); error != 0) Fail(FailureOfOpening(error), name, error);
  FileReplacement file(path, 0666);
  if (file.error() != 0) Fail(FailureOfOpening(file.error()), name, file.error());
  if (!WriteAll(file.fd(), content)) {
    const int error = errno;
    Fail(FailureOfWriting(error), name, error);
  }
  if (const int error = file.Close(); error != 0) Fail(FailureOfWriting(error), name, error);
  if (const int error = file.Replace(); error != 0) Fail(FailureOfOpening(error), name, error);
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
