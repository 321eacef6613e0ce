#include "platform/backends/posix_dos/posix_file_system.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/backends/posix_dos/file_replacement.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_errors.hpp"

namespace platform {

namespace {

// A file of the program's own that could not be made, written or put in place
// for `error`, with the report's words `failure`.
WriteRefusal Failed(Failure failure, int error) {
  return {WriteErrorOf(error), failure, std::strerror(error)};
}

// What stands in the way of a file of the program's own, for an errno of
// DosReplaceable. A lock and a file that is no file are refused by DOS's rules
// alone, and have no words of the system's.
WriteRefusal InTheWayOf(int error) {
  switch (error) {
    case EACCES: return {WriteError::ReadOnlyFile, FailureOfOpening(error), std::strerror(error)};
    case EAGAIN: return {WriteError::InUse, FailureOfOpening(error), "locked by another program"};
    case EISDIR: return {WriteError::NotAFile, FailureOfOpening(error), std::strerror(error)};
    case EINVAL: return {WriteError::NotAFile, FailureOfOpening(error), "not a regular file"};
    default: return Failed(FailureOfOpening(error), error);
  }
}

}  // namespace

std::optional<WriteRefusal> PosixFileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::string path(name);
  if (const int error = DosReplaceable(path); error != 0) return InTheWayOf(error);
  FileReplacement file(path, 0666);
  if (file.error() != 0) return Failed(FailureOfOpening(file.error()), file.error());
  if (!WriteAll(file.fd(), content)) {
    const int error = errno;
    return Failed(FailureOfWriting(error), error);
  }
  // The file keeps its device and inode when it is put in place.
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0) {
    const int error = errno;
    return Failed(FailureOfWriting(error), error);
  }
  if (const int error = file.Close(); error != 0) return Failed(FailureOfWriting(error), error);
  if (const int error = file.Replace(); error != 0) return Failed(FailureOfOpening(error), error);
  written_.Record(name, {status.st_dev, status.st_ino});
  return std::nullopt;
}

RemoveResult PosixFileSystem::Remove(std::string_view name) {
  const RemoveResult result = ::unlink(std::string(name).c_str()) == 0 ? RemoveResult::Removed
                              : errno == ENOENT                        ? RemoveResult::NotPresent
                                                                       : RemoveResult::Refused;
  if (result != RemoveResult::Refused) {
    written_.Forget(name);
  }
  return result;
}

bool PosixFileSystem::Present(std::string_view name) {
  const auto found = FindDosName(name);
  struct stat status {};
  return found && ::stat(found->c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace platform
