#include "platform/backends/posix_dos/posix_byte_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_calls.hpp"
#include "platform/backends/posix_system/system_errors.hpp"

namespace platform {

namespace {

FileStamp StampOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_size), ModificationTime(status)};
}

}  // namespace

LoadedFile PosixByteFiles::Load(std::string_view name) {
  const auto found = FindDosName(name);
  // Not there, or the directory could not be looked through (no descriptor left).
  if (!found) return NotLoaded(FileErrorOf(errno, FileError::CannotRead));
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
  file.stamp = StampOf(status);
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

// The copies of a file are made beside it as ".NAME.tintbay-XXXXXX", XXXXXX made
// up anew for each.
constexpr std::string_view kCopySuffix = ".tintbay-";
constexpr std::size_t kCopyLetters = 6;

std::string CopyPrefixOf(std::string_view file_name) {
  std::string prefix = ".";
  prefix += file_name;
  prefix += kCopySuffix;
  return prefix;
}

// Removes from `directory` the copies of `file_name` that a killed patcher left
// behind. A copy being made holds a lock for as long as it is not in place, so a
// copy that another patcher is making right now stays.
void RemoveStaleCopies(const std::string& directory, std::string_view file_name) {
  const std::string prefix = CopyPrefixOf(file_name);
  const UniqueDir dir(::opendir(directory.c_str()));
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + kCopyLetters || !name.starts_with(prefix)) continue;
    const std::string path = directory + "/" + std::string(name);
    UniqueFd copy(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (copy.get() < 0 || ::fstat(copy.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::flock(copy.get(), LOCK_EX | LOCK_NB) == 0) stale.push_back(path);
  }
  for (const std::string& path : stale) ::unlink(path.c_str());
}

// The changed bytes, all within one sector, written with one pwrite: the file
// keeps its inode, links, owner and permissions, and needs no new disk space.
std::optional<FileError> WriteInPlace(const std::string& path, LoadedFile& file, std::size_t first,
                                      std::span<const std::uint8_t> changed) {
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (out.get() < 0 || fstat(out.get(), &status) != 0) return WriteFailure(errno);
  if (StampOf(status) != file.stamp) return FileError::ChangedSinceLoaded;
  const ssize_t written = ::pwrite(out.get(), changed.data(), changed.size(), static_cast<off_t>(first));
  if (written < 0) return WriteFailure(errno);
  if (static_cast<std::size_t>(written) != changed.size()) return FileError::DiskFull;
  if (fstat(out.get(), &status) != 0) return WriteFailure(errno);
  file.stamp = StampOf(status);
  if (const int error = out.Close(); error != 0) return WriteFailure(error);
  return std::nullopt;
}

// A complete new copy beside the file, flushed to the disk and renamed over it.
std::optional<FileError> ReplaceWhole(const std::string& directory, const std::string& target,
                                      const struct stat& status, LoadedFile& file,
                                      std::span<const std::uint8_t> bytes) {
  std::string temporary =
      directory + "/" + CopyPrefixOf(target.substr(target.rfind('/') + 1)) + std::string(kCopyLetters, 'X');
  UniqueFd copy(::mkstemp(temporary.data()));
  if (copy.get() < 0) return WriteFailure(errno);
  // Locked until it is in place, through a second descriptor of the same open
  // file, which outlives the copy's own: no other patcher takes it for stale.
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return WriteFailure(error);
  };
  ::flock(copy.get(), LOCK_EX);
  const UniqueFd locked(::dup(copy.get()));
  if (locked.get() < 0) return fail(errno);
  if (!WriteAll(copy.get(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return fail(errno);
  }
  // A file system without Unix modes and owners (FAT) keeps none to take over;
  // where only the superuser may give a file away, the copy stays the writer's.
  if (::fchmod(copy.get(), status.st_mode & 07777) != 0 && !KeepsNoModes(errno)) return fail(errno);
  if (::fchown(copy.get(), status.st_uid, status.st_gid) != 0 && !KeepsNoModes(errno)) return fail(errno);
  if (const int error = FlushToStorage(copy.get()); error != 0) return fail(error);
  struct stat written {};
  if (::fstat(copy.get(), &written) != 0) return fail(errno);
  if (const int error = copy.Close(); error != 0) return fail(error);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  file.stamp = StampOf(written);

  // The rename itself reaches the disk with the directory.
  UniqueFd folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) FlushToStorage(folder.get());
  return std::nullopt;
}

}  // namespace

std::optional<FileError> PosixByteFiles::WriteBack(LoadedFile& file, std::span<const std::uint8_t> bytes) {
  char resolved[PATH_MAX];
  if (::realpath(file.path.c_str(), resolved) == nullptr) return WriteFailure(errno);
  const std::string target(resolved);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return WriteFailure(errno);
  // Read-only is refused even when nothing would change: a file that cannot be
  // written is never reported as written.
  if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return FileError::ReadOnly;
  const auto changed = FindChangedBytes(file.bytes, bytes);
  if (!changed) return std::nullopt;  // the file already holds exactly this
  if (StampOf(status) != file.stamp) return FileError::ChangedSinceLoaded;

  const auto slash = target.rfind('/');
  const std::string directory = target.substr(0, slash == 0 ? 1 : slash);
  RemoveStaleCopies(directory, target.substr(slash + 1));
  const auto error = WithinOneSector(*changed) ? WriteInPlace(target, file, changed->first,
                                                              bytes.subspan(changed->first, changed->count))
                                               : ReplaceWhole(directory, target, status, file, bytes);
  if (!error) file.bytes.assign(bytes.begin(), bytes.end());
  return error;
}

}  // namespace platform
