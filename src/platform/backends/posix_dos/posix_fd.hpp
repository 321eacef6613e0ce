// A file descriptor that closes itself, and writing a whole buffer to one.
#pragma once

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

/// Writes all of `bytes`, going on after interruptions; false (with errno set) when it fails.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform
