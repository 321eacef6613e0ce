// A file descriptor and a directory that close themselves, writing a whole
// buffer to a descriptor, and a pipe no started program inherits. Both programs
// use them, written in the shared code's subset of C++ (base/).
#pragma once

#include <dirent.h>

#include "base/text.hpp"
#include "base/utility.hpp"

namespace platform {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(base::Exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(base::Exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  /// Closes the descriptor held, if any, and holds `fd` instead.
  void Reset(int fd);
  /// Closes now; returns close()'s errno, 0 when it succeeded.
  int Close();

 private:
  int fd_;
};

/// An open directory, closed when its holder goes.
class UniqueDir {
 public:
  explicit UniqueDir(DIR* directory) : directory_(directory) {}
  ~UniqueDir() {
    if (directory_ != nullptr) ::closedir(directory_);
  }
  UniqueDir(const UniqueDir&) = delete;
  UniqueDir& operator=(const UniqueDir&) = delete;

  DIR* get() const { return directory_; }
  explicit operator bool() const { return directory_ != nullptr; }

 private:
  DIR* directory_;
};

/// Opens `path` (relative to the current directory) with `flags`, never inherited
/// by a started program: the descriptor, or -1 with errno set.
int OpenUninherited(const char* path, int flags);

/// Writes all of `bytes`, going on after interruptions; false (with errno set) when it fails.
bool WriteAll(int fd, base::Text bytes);

/// Opens a pipe whose ends no started program inherits (pipe2 is not on every
/// system): 0, or the errno when it cannot be had.
int OpenPipe(int (&ends)[2]);

}  // namespace platform
