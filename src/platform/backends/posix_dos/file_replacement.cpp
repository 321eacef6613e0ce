#include "platform/backends/posix_dos/file_replacement.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/backends/posix_system/system_calls.hpp"
#include "platform/faces/temporary_name.hpp"

namespace platform {

int DosReplaceable(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(status.st_mode)) return 0;  // the link is replaced, whatever it leads to
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  if ((status.st_mode & 0222) == 0) return EACCES;
  // A lock of another program shows as a lock that cannot be taken; it is let go
  // at once. A file that cannot be opened to look is not locked by anyone here.
  UniqueFd file(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return EAGAIN;
  return 0;
}

namespace {

// Removes a stale temporary and creates the new one only where nothing of its name
// is: a link put there in between makes the creation fail instead of leading it
// elsewhere. A stale one that cannot be removed (a directory) fails it too.
int CreateTemporary(const std::string& temporary, mode_t mode) {
  ::unlink(temporary.c_str());
  return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
}

}  // namespace

FileReplacement::FileReplacement(std::string name, mode_t mode)
    : name_(std::move(name)),
      temporary_(TemporaryNameOf(name_)),
      file_(CreateTemporary(temporary_, mode)),
      error_(file_.get() < 0 ? errno : 0) {}

FileReplacement::~FileReplacement() {
  if (error_ == 0 && !replaced_) {
    file_.Close();
    ::unlink(temporary_.c_str());
  }
}

namespace {

// Puts `temporary` in the place of `name` in one step, so that `name` always
// names the old file or the new one. Where `name` is taken, the two change places
// and the old one is removed under the temporary name: a rename over it would do
// the same, but ext4 then writes the new file out at once, which costs a job more
// than the rest of its script together. A directory in the way goes back and stays.
int PutInPlace(const std::string& temporary, const std::string& name) {
  if (ExchangeNames(temporary.c_str(), name.c_str()) == 0) {
    if (::unlink(temporary.c_str()) == 0) return 0;
    const int error = errno;
    ExchangeNames(temporary.c_str(), name.c_str());
    return error;
  }
  // Nothing of that name, or no exchange on this system or file system: a plain rename.
  return ::rename(temporary.c_str(), name.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int FileReplacement::Replace() {
  file_.Close();
  if (const int error = PutInPlace(temporary_, name_); error != 0) return error;
  replaced_ = true;
  return 0;
}

}  // namespace platform
