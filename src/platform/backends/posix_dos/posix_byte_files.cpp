#include "platform/backends/posix_dos/posix_byte_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_dos/posix_fd.hpp"
#include "platform/backends/posix_dos/system_calls.hpp"
#include "platform/backends/posix_dos/system_errors.hpp"

namespace platform {

LoadedFile PosixByteFiles::Load(std::string_view name) {
  const auto found = FindDosName(name);
  if (!found) return NotLoaded(FileError::NotFound);
  // Without O_NONBLOCK a FIFO of that name would hang the open for ever.
  UniqueFd fd(::open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0)
    return NotLoaded(FileErrorOf(errno, FileError::CannotRead));
  if (!S_ISREG(status.st_mode)) return NotLoaded(FileError::NotAFile);
  if (const auto refused = RefusedSize(static_cast<std::uint64_t>(status.st_size)))
    return NotLoaded(*refused);

  LoadedFile file;
  file.path = *found;
  file.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  while (got < file.bytes.size()) {
    const ssize_t n = ::read(fd.get(), file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return NotLoaded(n == 0 ? FileError::ChangedWhileRead : FileErrorOf(errno, FileError::CannotRead));
    got += static_cast<std::size_t>(n);
  }
  return file;
}

namespace {

std::optional<FileError> WriteFailure(int error) { return FileErrorOf(error, FileError::CannotWrite); }

// The changed bytes, all within one sector, written with one pwrite: the file
// keeps its inode, links, owner and permissions, and needs no new disk space.
std::optional<FileError> WriteInPlace(const std::string& path, std::size_t size, std::size_t first,
                                      std::span<const std::uint8_t> changed) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || fstat(file.get(), &status) != 0) return WriteFailure(errno);
  if (static_cast<std::size_t>(status.st_size) != size) return FileError::ChangedSinceLoaded;
  const ssize_t written = ::pwrite(file.get(), changed.data(), changed.size(), static_cast<off_t>(first));
  if (written < 0) return WriteFailure(errno);
  if (static_cast<std::size_t>(written) != changed.size()) return FileError::DiskFull;
  if (const int error = file.Close(); error != 0) return WriteFailure(error);
  return std::nullopt;
}

// A complete new copy beside the file, flushed to the disk and renamed over it.
std::optional<FileError> ReplaceWhole(const std::string& target, const struct stat& status,
                                      std::span<const std::uint8_t> bytes) {
  const auto slash = target.rfind('/');
  const std::string directory = target.substr(0, slash == 0 ? 1 : slash);
  std::string temporary = directory + "/." + target.substr(slash + 1) + ".tintbay-XXXXXX";
  UniqueFd copy(::mkstemp(temporary.data()));
  if (copy.get() < 0) return WriteFailure(errno);
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return WriteFailure(error);
  };
  if (!WriteAll(copy.get(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return fail(errno);
  }
  if (::fchmod(copy.get(), status.st_mode & 07777) != 0) return fail(errno);
  if (::fchown(copy.get(), status.st_uid, status.st_gid) != 0 && errno != EPERM) return fail(errno);
  if (const int error = FlushToStorage(copy.get()); error != 0) return fail(error);
  if (const int error = copy.Close(); error != 0) return fail(error);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

  // The rename itself reaches the disk with the directory.
  UniqueFd folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) FlushToStorage(folder.get());
  return std::nullopt;
}

}  // namespace

std::optional<FileError> PosixByteFiles::WriteBack(std::string_view path,
                                                   std::span<const std::uint8_t> loaded,
                                                   std::span<const std::uint8_t> bytes) {
  const auto changed = FindChangedBytes(loaded, bytes);
  if (!changed) return std::nullopt;  // the file already holds exactly this

  char resolved[PATH_MAX];
  if (::realpath(std::string(path).c_str(), resolved) == nullptr) return WriteFailure(errno);
  const std::string target(resolved);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return WriteFailure(errno);
  if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return FileError::ReadOnly;
  if (static_cast<std::size_t>(status.st_size) != bytes.size()) return FileError::ChangedSinceLoaded;

  if (WithinOneSector(*changed)) {
    return WriteInPlace(target, bytes.size(), changed->first, bytes.subspan(changed->first, changed->count));
  }
  return ReplaceWhole(target, status, bytes);
}

}  // namespace platform
