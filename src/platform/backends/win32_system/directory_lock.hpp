// One program at a time in a simulator's directory: a named mutex whose name is
// made from the directory's full path, resolved through links and folded to one
// case, so every spelling of one directory meets the same mutex. It needs no file,
// and the system drops it when the program ends, however it ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/backends/win32_system/win32_handle.hpp"

namespace platform {

/// The mutex name for the directory whose full path is `path`: the same for any
/// case of its letters, and for a final backslash or none.
std::wstring DirectoryLockName(std::wstring_view path);

class DirectoryLock {
 public:
  /// Takes the lock of the current directory and holds it for the object's
  /// lifetime; programs started meanwhile do not inherit it. Throws
  /// PlatformFailure when the system cannot make the lock at all.
  DirectoryLock();

  /// True when another program holds the lock: this one holds nothing.
  bool busy() const { return busy_; }

 private:
  UniqueHandle mutex_;
  bool busy_ = false;
};

}  // namespace platform
