#include "platform/backends/posix_dos/posix_byte_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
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

// The copies of a file are made beside it as ".NAME.tintbay-XXXXXX-MMMMMMMM":
// six letters made up anew for each, then a mark of eight hexadecimal digits
// worked out from the file's name and the letters. Only a name whose mark is
// right is taken for a copy, so a file of the user's of that shape, which would
// bear the right mark by a chance of one in four thousand million, stays.
constexpr std::string_view kCopySuffix = ".tintbay-";
constexpr std::size_t kCopyLetters = 6;
constexpr std::size_t kMarkDigits = 8;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string CopyPrefixOf(std::string_view file_name) {
  std::string prefix = ".";
  prefix += file_name;
  prefix += kCopySuffix;
  return prefix;
}

// The mark of a copy of `file_name` with `letters`: a hash (FNV-1a) of the two
// and of the patcher's own words, in hexadecimal.
std::string CopyMark(std::string_view file_name, std::string_view letters) {
  std::uint32_t hash = 2166136261u;
  for (std::string_view part :
       {std::string_view("tintbay.ovl copy"), file_name, std::string_view("/"), letters}) {
    for (const char c : part) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  }
  std::string mark(kMarkDigits, '0');
  for (std::size_t i = kMarkDigits; i-- > 0; hash >>= 4) mark[i] = "0123456789abcdef"[hash & 0xF];
  return mark;
}

// True when `name` is that of a copy of `file_name`, its mark right.
bool IsCopyOf(std::string_view name, std::string_view file_name) {
  const std::string prefix = CopyPrefixOf(file_name);
  if (name.size() != prefix.size() + kCopyLetters + 1 + kMarkDigits || !name.starts_with(prefix))
    return false;
  const std::string_view letters = name.substr(prefix.size(), kCopyLetters);
  if (letters.find_first_not_of(kLetters) != std::string_view::npos) return false;
  const std::string_view rest = name.substr(prefix.size() + kCopyLetters);
  return rest[0] == '-' && rest.substr(1) == CopyMark(file_name, letters);
}

// Creates a new copy of `file_name` in `directory`, where nothing of its name is;
// its path goes to `path`. The descriptor, or -1 with errno set.
int CreateCopy(const std::string& directory, std::string_view file_name, std::string& path) {
  static std::uint64_t count = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t state = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^
                        static_cast<std::uint64_t>(now.tv_sec) ^
                        (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++count;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string letters(kCopyLetters, 'A');
    for (char& letter : letters) {
      state = state * 6364136223846793005u + 1442695040888963407u;  // a linear congruential step
      letter = kLetters[(state >> 33) % kLetters.size()];
    }
    path = directory;
    path += '/';
    path += CopyPrefixOf(file_name);
    path += letters;
    path += '-';
    path += CopyMark(file_name, letters);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Removes from `directory` the copies of `file_name` that a killed patcher left
// behind. A copy being made holds a lock for as long as it is not in place, so a
// copy that another patcher is making right now stays.
void RemoveStaleCopies(const std::string& directory, std::string_view file_name) {
  const UniqueDir dir(::opendir(directory.c_str()));
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (!IsCopyOf(name, file_name)) continue;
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

// Why the file at `path` no longer holds `loaded`, byte for byte: another program
// changed it since it was loaded, even where its stamp does not show it (the same
// second on FAT, a modification time put back); nullopt when it holds them.
std::optional<FileError> ChangedSince(const std::string& path, std::span<const std::uint8_t> loaded) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) return WriteFailure(errno);
  if (static_cast<std::uint64_t>(status.st_size) != loaded.size()) return FileError::ChangedSinceLoaded;
  std::uint8_t piece[kSectorSize];
  for (std::size_t at = 0; at < loaded.size();) {
    const ssize_t got = ::read(file.get(), piece, std::min(sizeof piece, loaded.size() - at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return WriteFailure(errno);
    if (got == 0 || !std::equal(piece, piece + got, loaded.begin() + static_cast<std::ptrdiff_t>(at))) {
      return FileError::ChangedSinceLoaded;
    }
    at += static_cast<std::size_t>(got);
  }
  return std::nullopt;
}

// A complete new copy beside the file, flushed to the disk and renamed over it,
// once the file is seen to hold still what was loaded.
std::optional<FileError> ReplaceWhole(const std::string& directory, const std::string& target,
                                      const struct stat& status, LoadedFile& file,
                                      std::span<const std::uint8_t> bytes) {
  std::string temporary;
  UniqueFd copy(CreateCopy(directory, std::string_view(target).substr(target.rfind('/') + 1), temporary));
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
  if (const auto changed = ChangedSince(target, file.bytes)) {
    ::unlink(temporary.c_str());
    return changed;
  }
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
