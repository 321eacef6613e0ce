// The files of the current directory that the program itself writes and removes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/faces/failure.hpp"

namespace platform {

enum class RemoveResult { Removed, NotPresent, Refused };

/// Why a file of the program's own could not be written, in terms of what the
/// user can see and mend.
enum class WriteError {
  ReadOnlyFile,    ///< a read-only file of that name is in the way
  NotAFile,        ///< a directory, a FIFO or a device of that name is in the way
  InUse,           ///< another program holds the file of that name
  ReadOnlyFolder,  ///< the folder takes no new file: no permission to write in it, a read-only disk
  DiskFull,        ///< no room for the file, for its directory entry, or past a file-size limit
  TooManyFiles,    ///< no file descriptor or handle left to write it with
  CannotWrite,     ///< any other reason
};

/// True for an error of a file in the way: the program refused to replace that
/// file, which is then not the program's own to remove.
constexpr bool InTheWay(WriteError error) {
  return error == WriteError::ReadOnlyFile || error == WriteError::NotAFile || error == WriteError::InUse;
}

/// Why a file of the program's own was not written: in the user's terms, and as
/// the error report that ends the program names it.
struct WriteRefusal {
  WriteError error;
  Failure failure;     ///< the report's fixed words: "Path/File access error", "Disk full", ...
  std::string reason;  ///< the system's own words for it: "Is a directory"
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Creates `name` or replaces its whole content with `content`, then closes it:
  /// nullopt when done, else why not, `name` then as it was.
  virtual std::optional<WriteRefusal> WriteTextFile(std::string_view name, std::string_view content) = 0;
  /// Deletes `name` if it is present; tells which of the three happened.
  virtual RemoveResult Remove(std::string_view name) = 0;
  /// True when a file (not a directory) named `name` is present, its name matched
  /// as the command interpreter matches it.
  virtual bool Present(std::string_view name) = 0;
};

}  // namespace platform
