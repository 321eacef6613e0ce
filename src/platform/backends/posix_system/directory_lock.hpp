// One program at a time in a simulator's directory: an advisory lock (flock) on
// the directory itself, so that no file is needed for it. Whatever writes the
// directory's "ff" or "d.exe" or runs its patcher takes the lock first and holds
// it to its end; a second one finds the directory busy and refuses.
#pragma once

#include <string>

#include "platform/backends/posix_system/posix_fd.hpp"

namespace platform {

class DirectoryLock {
 public:
  /// Takes the lock of `directory` without waiting and holds it for the object's
  /// lifetime; no program started meanwhile inherits it. Throws PlatformFailure
  /// when the directory cannot be opened. On a file system without locks (some
  /// network ones) nothing is held and the directory never counts as busy.
  explicit DirectoryLock(const std::string& directory = ".");

  /// True when another holds the lock: this one holds nothing.
  bool busy() const { return busy_; }

 private:
  UniqueFd directory_;
  bool busy_ = false;
};

}  // namespace platform
