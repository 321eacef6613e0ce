/*
 * Loads a file into memory and later puts its changed bytes back on disk. LoadFile finds the name,
 * accepts only a regular file that is neither empty nor too large, and reads as many bytes as
 * fstat reported. WriteBack compares the loaded bytes with the new ones and picks a route by the
 * span of the changes: WriteInPlace within one sector, ReplaceWhole beyond it. Failures travel as
 * short texts, and from the writing functions an empty text means success.
 */
#include "patcher/patch_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/backends/posix_dos/dos_names.hpp"
#include "platform/backends/posix_dos/posix_fd.hpp"

namespace patcher {

namespace {

std::string ReasonOf(int error) {
  switch (error) {
    case ENOENT: return "file not found";
    case EACCES:
    case EPERM: return "access denied";
    case EROFS: return "file is read-only";
    case ENOSPC:
    case EDQUOT:
    // EFBIG can arrive here as an ordinary error because main ignores SIGXFSZ, whose default
    // action would end the process.
    case EFBIG: return "disk full";
    case EISDIR: return "not a file";
    default: return "file cannot be read";
  }
}

}  // namespace

LoadedFile LoadFile(const std::string& name) {
  LoadedFile file;
  const auto found = platform::FindDosName(name);
  if (!found) {
    file.reason = "file not found";
    return file;
  }
  file.path = *found;
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the file's type
  // is only checked afterwards, on the open descriptor.
  platform::UniqueFd fd(::open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0) {
    file.reason = ReasonOf(errno);
    return file;
  }
  if (!S_ISREG(status.st_mode)) {
    file.reason = "not a file";
    return file;
  }
  if (status.st_size == 0) {
    file.reason = "file is empty";
    return file;
  }
  // Tested before the resize, so that the size on disk cannot ask for more memory than
  // kMaxFileSize.
  if (static_cast<std::size_t>(status.st_size) > kMaxFileSize) {
    file.reason = "file is too large";
    return file;
  }
  file.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  // One read may deliver fewer bytes than asked for, so the loop goes on from got. A result of 0
  // before the end means that the file became shorter after fstat.
  while (got < file.bytes.size()) {
    const ssize_t n = ::read(fd.get(), file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file.reason = n == 0 ? "file changed while it was read" : ReasonOf(errno);
      file.bytes.clear();
      return file;
    }
    got += static_cast<std::size_t>(n);
  }
  file.ok = true;
  return file;
}

namespace {

// The changed bytes, all within one sector, written with one pwrite: the file
// keeps its inode, links, owner and permissions, and needs no new disk space.
std::string WriteInPlace(const std::string& path, std::size_t size, std::size_t first,
                         const std::uint8_t* data, std::size_t count) {
  platform::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || fstat(file.get(), &status) != 0) return ReasonOf(errno);
  // Asked again on the descriptor that is written to: in a file that had become shorter, the write
  // could land past the end and lengthen it.
  if (static_cast<std::size_t>(status.st_size) != size) return "file changed since it was loaded";
  const ssize_t written = ::pwrite(file.get(), data, count, static_cast<off_t>(first));
  if (written < 0) return ReasonOf(errno);
  if (static_cast<std::size_t>(written) != count) return "disk full";
  // Some file systems report a failed write only at close, so its result counts too.
  if (const int error = file.Close(); error != 0) return ReasonOf(error);
  return {};
}

// A complete new copy beside the file, flushed to the disk and renamed over it.
std::string ReplaceWhole(const std::string& target, const struct stat& status,
                         const std::vector<std::uint8_t>& bytes) {
  // The target comes from realpath and so is absolute and has a slash. "/d/ff" gives the directory
  // "/d"; for "/ff" the slash is at 0 and one character is kept, giving "/" and not an empty name.
  // The copy must be in the same directory because a rename cannot cross file systems.
  const auto slash = target.rfind('/');
  const std::string directory = target.substr(0, slash == 0 ? 1 : slash);
  std::string temporary = directory + "/." + target.substr(slash + 1) + ".tintbay-XXXXXX";
  // mkstemp puts the real name into temporary, which the cleanup and the rename then use.
  platform::UniqueFd copy(::mkstemp(temporary.data()));
  if (copy.get() < 0) return ReasonOf(errno);
  // Takes the error as an argument, so that errno is read before unlink can change it.
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return ReasonOf(error);
  };
  if (!platform::WriteAll(copy.get(),
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return fail(errno);
  }
  // mkstemp creates the copy for its owner alone, so the old permissions have to be set.
  if (::fchmod(copy.get(), status.st_mode & 07777) != 0) return fail(errno);
  // An ordinary user may not give a file away; EPERM is therefore accepted and the copy keeps the
  // user as its owner.
  if (::fchown(copy.get(), status.st_uid, status.st_gid) != 0 && errno != EPERM) return fail(errno);
  // The data must be on the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (::fsync(copy.get()) != 0) return fail(errno);
  if (const int error = copy.Close(); error != 0) return fail(error);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // The rename itself reaches the disk with the directory.
  platform::UniqueFd folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is not looked at: the new file already stands under its name.
  if (folder.get() >= 0) ::fsync(folder.get());
  return {};
}

}  // namespace

// Both vectors must have the same length, since one index runs through both.
std::string WriteBack(const std::string& path, const std::vector<std::uint8_t>& loaded,
                      const std::vector<std::uint8_t>& bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && bytes[first] == loaded[first]) ++first;
  if (first == bytes.size()) return {};  // the file already holds exactly this
  // The scan downwards stops at first at the latest, because that byte differs, so last cannot
  // pass below 0.
  std::size_t last = bytes.size() - 1;
  while (bytes[last] == loaded[last]) --last;

  // Write beside the file a link points to, so that the link stays a link.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return ReasonOf(errno);
  const std::string target(resolved);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return ReasonOf(errno);
  // Like DOS, a file without write permission is read-only, for the superuser too.
  if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return "file is read-only";
  if (static_cast<std::size_t>(status.st_size) != bytes.size()) return "file changed since it was loaded";

  // Changes from 512 to 1023 both give sector 1 and are written in place; changes at 510 and 513
  // give sectors 0 and 1 and need the whole copy, however few bytes they are.
  if (first / kSectorSize == last / kSectorSize) {
    return WriteInPlace(target, bytes.size(), first, bytes.data() + first, last - first + 1);
  }
  return ReplaceWhole(target, status, bytes);
}

}  // namespace patcher
