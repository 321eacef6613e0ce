// Every file the program creates or replaces is made whole under a temporary name
// beside it and then renamed over its name. So a link of that name (symbolic or
// hard, even a dangling one) is replaced and its target never changes, and a kill
// leaves the old file or the new one, never a part of it under that name.
//
// The temporary name is the file's own with ".tintbay-new" after it: "d.exe" is
// made as "d.exe.tintbay-new" and "ff" as "ff.tintbay-new". One fixed name per
// file, so a temporary left behind by a kill is replaced whole the next time.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

/// The temporary name beside `name` under which it is made anew.
std::string TemporaryNameOf(std::string_view name);

/// 0 when `name` may be replaced as DOS would let a program write it: absent, a
/// link, or a regular file with a write permission bit (even for the superuser)
/// that no other program holds locked. Else the errno that tells why not: EACCES
/// for a read-only file, EAGAIN for a locked one, EISDIR for a directory, EINVAL
/// for anything else.
int DosReplaceable(const std::string& name);

/// The new content of one file, written to its temporary and put in place by
/// Replace; the temporary is removed if it never is.
class FileReplacement {
 public:
  /// Creates the temporary of `name` with permissions `mode` (less the umask). A
  /// stale temporary is removed first; the new one is created only where nothing
  /// of its name is, so that no link can lead the writing elsewhere.
  FileReplacement(std::string name, mode_t mode);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// 0 when the temporary was created, else the errno of creating it.
  int error() const { return error_; }
  int fd() const { return file_.get(); }
  /// Closes the temporary; its errno, 0 when it succeeded.
  int Close() { return file_.Close(); }
  /// Closes the temporary if open and puts it in the name's place in one step (an
  /// exchange and the old one removed, or a rename): 0 when the new content is in
  /// place, else the errno, the name then as it was.
  int Replace();

 private:
  std::string name_;
  std::string temporary_;
  UniqueFd file_;
  int error_ = 0;
  bool replaced_ = false;
};

}  // namespace platform
