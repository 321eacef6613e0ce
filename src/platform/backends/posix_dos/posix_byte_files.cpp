#include "platform/backends/posix_dos/posix_byte_files.hpp"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/utility.hpp"
#include "base/vector.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_system/file_errors.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/storage.hpp"

namespace platform {

namespace {

FileStamp StampOf(const struct stat& status) {
  return {static_cast<uint64_t>(status.st_size), ModificationTime(status)};
}

}  // namespace

LoadedFile PosixByteFiles::Load(base::Text name) {
  // Without O_NONBLOCK a FIFO of that name would hang the open for ever. Not there,
  // or the directory could not be looked through (no descriptor left), is told by
  // errno.
  base::String found;
  UniqueFd fd(OpenDosName(name, O_RDONLY | O_NONBLOCK, found));
  struct stat status {};
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0)
    return NotLoaded(FileErrorOf(errno, FileError::CannotRead));
  if (!S_ISREG(status.st_mode)) return NotLoaded(FileError::NotAFile);
  if (const auto refused = RefusedSize(static_cast<uint64_t>(status.st_size))) return NotLoaded(*refused);

  LoadedFile file;
  file.path = base::Move(found);
  file.stamp = StampOf(status);
  file.bytes.resize(static_cast<size_t>(status.st_size));
  size_t got = 0;
  while (got < file.bytes.size()) {
    const ssize_t n = ::read(fd.get(), file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return NotLoaded(n == 0 ? FileError::ChangedWhileRead : FileErrorOf(errno, FileError::CannotRead));
    got += static_cast<size_t>(n);
  }
  return file;
}

namespace {

base::Optional<FileError> WriteFailure(int error) { return FileErrorOf(error, FileError::CannotWrite); }

// The copies of a file are made beside it as ".NAME.tintbay-XXXXXX-MMMMMMMM":
// six letters made up anew for each, then a mark of eight hexadecimal digits
// worked out from the file's name and the letters. Only a name whose mark is
// right is taken for a copy, so a file of the user's of that shape, which would
// bear the right mark by a chance of one in four thousand million, stays.
constexpr base::Text kCopySuffix = ".tintbay-";
constexpr size_t kCopyLetters = 6;
constexpr size_t kMarkDigits = 8;
constexpr base::Text kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

base::String CopyPrefixOf(base::Text file_name) {
  base::String prefix(".");
  prefix += file_name;
  prefix += kCopySuffix;
  return prefix;
}

// The mark of a copy of `file_name` with `letters`: a hash (FNV-1a) of the two
// and of the patcher's own words, in hexadecimal.
base::String CopyMark(base::Text file_name, base::Text letters) {
  uint32_t hash = 2166136261u;
  const base::Text parts[] = {"tintbay.ovl copy", file_name, "/", letters};
  for (const base::Text part : parts) {
    for (const char c : part) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  base::String mark;
  mark.resize(kMarkDigits);
  for (size_t i = kMarkDigits; i-- > 0; hash >>= 4) mark.writable()[i] = "0123456789abcdef"[hash & 0xF];
  return mark;
}

// True when `name` is that of a copy of `file_name`, whose copies' names start
// with `prefix` (CopyPrefixOf), its mark right.
bool IsCopyOf(base::Text name, base::Text file_name, base::Text prefix) {
  if (name.size() != prefix.size() + kCopyLetters + 1 + kMarkDigits || !name.starts_with(prefix))
    return false;
  const base::Text letters = name.substr(prefix.size(), kCopyLetters);
  for (const char letter : letters) {
    if (kLetters.find(letter) == base::Text::kNowhere) return false;
  }
  const base::Text rest = name.substr(prefix.size() + kCopyLetters);
  return rest[0] == '-' && rest.substr(1) == CopyMark(file_name, letters);
}

// Creates a new copy of `file_name` in `directory`, where nothing of its name is;
// its path goes to `path`. The descriptor, or -1 with errno set.
int CreateCopy(base::Text directory, base::Text file_name, base::String& path) {
  static uint64_t count = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  uint64_t state = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                   (static_cast<uint64_t>(::getpid()) << 40) ^ ++count;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char letters[kCopyLetters];
    for (char& letter : letters) {
      state = state * 6364136223846793005u + 1442695040888963407u;  // a linear congruential step
      letter = kLetters[(state >> 33) % kLetters.size()];
    }
    path = base::String(directory);
    path += '/';
    path += CopyPrefixOf(file_name);
    path += base::Text(letters, kCopyLetters);
    path += '-';
    path += CopyMark(file_name, base::Text(letters, kCopyLetters));
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Removes from `directory` the copies of `file_name` that a killed patcher left
// behind. A copy being made holds a lock for as long as it is not in place, so a
// copy that another patcher is making right now stays.
void RemoveStaleCopies(base::Text directory, base::Text file_name) {
  const UniqueDir dir(::opendir(base::String(directory).c_str()));
  if (!dir) return;
  base::Vector<base::String> stale;
  const base::String prefix = CopyPrefixOf(file_name);
  while (const dirent* entry = ::readdir(dir.get())) {
    const base::Text name(entry->d_name);
    if (!IsCopyOf(name, file_name, prefix)) continue;
    base::String path(directory);
    path += '/';
    path += name;
    UniqueFd copy(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (copy.get() < 0 || ::fstat(copy.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::flock(copy.get(), LOCK_EX | LOCK_NB) == 0) stale.push_back(base::Move(path));
  }
  for (const base::String& path : stale) ::unlink(path.c_str());
}

// The changed bytes, all within one sector, written with one pwrite through `out`,
// the file opened for writing: the file keeps its inode, links, owner and
// permissions, and needs no new disk space.
base::Optional<FileError> WriteInPlace(UniqueFd& out, LoadedFile& file, size_t first,
                                       base::Span<const uint8_t> changed) {
  const ssize_t written = ::pwrite(out.get(), changed.data(), changed.size(), static_cast<off_t>(first));
  if (written < 0) return WriteFailure(errno);
  if (static_cast<size_t>(written) != changed.size()) return FileError::DiskFull;
  struct stat status {};
  if (fstat(out.get(), &status) != 0) return WriteFailure(errno);
  file.stamp = StampOf(status);
  if (const int error = out.Close(); error != 0) return WriteFailure(error);
  return base::kNone;
}

// Why the file at `path` no longer holds `loaded`, byte for byte: another program
// changed it since it was loaded, even where its stamp does not show it (the same
// second on FAT, a modification time put back); kNone when it holds them.
base::Optional<FileError> ChangedSince(const base::String& path, base::Span<const uint8_t> loaded) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) return WriteFailure(errno);
  if (static_cast<uint64_t>(status.st_size) != loaded.size()) return FileError::ChangedSinceLoaded;
  uint8_t piece[kSectorSize];
  for (size_t at = 0; at < loaded.size();) {
    const ssize_t got = ::read(file.get(), piece, base::Min(sizeof piece, loaded.size() - at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return WriteFailure(errno);
    if (got == 0) return FileError::ChangedSinceLoaded;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
      if (piece[i] != loaded[at + i]) return FileError::ChangedSinceLoaded;
    }
    at += static_cast<size_t>(got);
  }
  return base::kNone;
}

// A complete new copy beside the file, flushed to the disk and renamed over it,
// once the file is seen to hold still what was loaded.
base::Optional<FileError> ReplaceWhole(base::Text directory, const base::String& target,
                                       const struct stat& status, LoadedFile& file,
                                       base::Span<const uint8_t> bytes) {
  base::String temporary;
  const base::Text target_path = target;
  UniqueFd copy(CreateCopy(directory, target_path.substr(target_path.rfind('/') + 1), temporary));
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
  if (!WriteAll(copy.get(), base::Text(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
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
  UniqueFd folder(::open(base::String(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) FlushToStorage(folder.get());
  return base::kNone;
}

// The whole file written again, by a copy beside the file itself, where a
// symbolic link points. Never inlined: its buffers would make the stack of every
// job deeper, and each page of stack a job touches costs it a page fault.
[[gnu::noinline]] base::Optional<FileError> WriteWhole(const struct stat& status, LoadedFile& file,
                                                       base::Span<const uint8_t> bytes) {
  char resolved[PATH_MAX];
  if (::realpath(file.path.c_str(), resolved) == nullptr) return WriteFailure(errno);
  const base::String target(resolved);
  const base::Text path = target;
  const size_t slash = path.rfind('/');
  const base::Text directory = path.substr(0, slash == 0 ? 1 : slash);
  RemoveStaleCopies(directory, path.substr(slash + 1));
  return ReplaceWhole(directory, target, status, file, bytes);
}

}  // namespace

base::Optional<FileError> PosixByteFiles::WriteBack(LoadedFile& file, base::Span<const uint8_t> bytes) {
  // Opened for writing whatever changes: a file that cannot be written is refused
  // as read-only even when nothing would change, and never reported as written.
  // Through a symbolic link this is the file it points to.
  UniqueFd out(OpenUninherited(file.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY));
  if (out.get() < 0) {
    return errno == EACCES || errno == EPERM || errno == EROFS ? FileError::ReadOnly : WriteFailure(errno);
  }
  struct stat status {};
  if (fstat(out.get(), &status) != 0) return WriteFailure(errno);
  // Like DOS, a file with no write permission bit is read-only, for the superuser too.
  if ((status.st_mode & 0222) == 0) return FileError::ReadOnly;
  const auto changed = FindChangedBytes(file.bytes, bytes);
  if (!changed) return base::kNone;  // the file already holds exactly this
  if (StampOf(status) != file.stamp) return FileError::ChangedSinceLoaded;

  base::Optional<FileError> error;
  if (WithinOneSector(*changed)) {
    error = WriteInPlace(out, file, changed->first, bytes.subspan(changed->first, changed->count));
  } else {
    out.Close();
    error = WriteWhole(status, file, bytes);
  }
  if (!error) file.bytes.assign(bytes);
  return error;
}

}  // namespace platform
