#include "platform/backends/posix_dos/posix_file_system.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/backends/posix_dos/file_replacement.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_errors.hpp"
#include "platform/faces/temporary_name.hpp"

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

// What became of a write in place: not tried (the file is no plain file of its
// own, or too short), or done, the file then `identity`, or refused.
struct InPlace {
  bool tried = false;
  std::optional<WriteRefusal> refusal;
  FileIdentity identity;
};

// Writes `content` over the file `path` where that is safe: a regular file of
// one name, never a link nor another name of a file, no read-only one, none that
// another program holds locked, and one already as long as `content` and within
// the file-size limit (`size_limit`), so that no full disk and no limit can stop
// the write half way. Where there is no file of that name it is made here, and
// removed again when its write fails; its mode is the umask's, and it is the
// program's own even where that gives it no write bit. One open and one write,
// and the file keeps its inode: no temporary, no rename; a kill leaves the old
// content or the new one, of the same length.
InPlace WriteInPlace(const std::string& path, std::string_view content, rlim_t size_limit) {
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool made = false;
  UniqueFd file(::open(path.c_str(), kFlags));
  if (file.get() < 0 && errno == ENOENT) {
    file.Reset(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
    made = file.get() >= 0;
  }
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
    if (made) ::unlink(path.c_str());
    return {};
  }
  if (!made && (!S_ISREG(status.st_mode) || status.st_nlink != 1 || (status.st_mode & 0222) == 0 ||
                static_cast<std::size_t>(status.st_size) < content.size() ||
                (size_limit != RLIM_INFINITY && content.size() > size_limit))) {
    return {};
  }
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    return {true, errno == EWOULDBLOCK ? InTheWayOf(EAGAIN) : Failed(FailureOfOpening(errno), errno), {}};
  }
  int error = WriteAll(file.get(), content) ? 0 : errno;
  if (error == 0 && static_cast<std::size_t>(status.st_size) > content.size() &&
      ::ftruncate(file.get(), static_cast<off_t>(content.size())) != 0) {
    error = errno;
  }
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error != 0) {
    if (made) ::unlink(path.c_str());
    return {true, Failed(FailureOfWriting(error), error), {}};
  }
  // A file made here may find the temporary that a killed replacement of the one
  // before left behind: it goes now, as the next replacement would have taken it.
  if (made) ::unlink(TemporaryNameOf(path).c_str());
  return {true, std::nullopt, {status.st_dev, status.st_ino}};
}

}  // namespace

PosixFileSystem::PosixFileSystem() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) size_limit_ = limit.rlim_cur;
}

std::optional<WriteRefusal> PosixFileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  const std::string path(name);
  if (InPlace written = WriteInPlace(path, content, size_limit_); written.tried) {
    if (!written.refusal) written_.Record(name, written.identity);
    return std::move(written.refusal);
  }
  // Anything else is made anew whole beside its name and put in its place, or
  // refused for what stands in the way.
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
  // stat follows links, so a link that leads nowhere is not present.
  return found && ::stat(found->c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace platform
