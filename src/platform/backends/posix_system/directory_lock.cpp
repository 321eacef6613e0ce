#include "platform/backends/posix_system/directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "platform/backends/posix_system/system_errors.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

DirectoryLock::DirectoryLock(const std::string& directory)
    : directory_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (directory_.get() < 0) {
    const int error = errno;
    throw PlatformFailure(FailureOfOpening(error), directory, std::strerror(error));
  }
  // Each open of the directory holds a lock of its own, in this process or in
  // another, so two instances in one directory always meet here.
  int result = 0;
  do {
    result = ::flock(directory_.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  busy_ = result != 0 && errno == EWOULDBLOCK;
}

}  // namespace platform
