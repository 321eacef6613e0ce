// A file descriptor and a directory that close themselves, writing a whole
// buffer to a descriptor, and a pipe no started program inherits.
#pragma once

#include <dirent.h>

#include <memory>
#include <string_view>
#include <utility>

namespace platform {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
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
struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
using UniqueDir = std::unique_ptr<DIR, DirectoryCloser>;

/// Writes all of `bytes`, going on after interruptions; false (with errno set) when it fails.
bool WriteAll(int fd, std::string_view bytes);

/// Opens a pipe whose ends no started program inherits (pipe2 is not on every
/// system): 0, or the errno when it cannot be had.
int OpenPipe(int (&ends)[2]);

}  // namespace platform
