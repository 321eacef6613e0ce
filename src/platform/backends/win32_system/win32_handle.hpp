// A Win32 handle owned by one object and closed with it, and writing a whole
// buffer to one.
#pragma once

#include <windows.h>

#include <string_view>
#include <utility>

namespace platform {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  /// Takes `handle`; INVALID_HANDLE_VALUE and null both count as none.
  explicit UniqueHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~UniqueHandle() { Close(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  /// Closes the handle now: true when there was none or closing it succeeded.
  bool Close() {
    if (handle_ == nullptr) return true;
    return ::CloseHandle(std::exchange(handle_, nullptr)) != 0;
  }

 private:
  HANDLE handle_ = nullptr;
};

/// Writes all of `bytes` at the file's position: 0 when done, else the system's
/// error; a write that takes nothing is ERROR_DISK_FULL.
unsigned long WriteAll(HANDLE file, std::string_view bytes);

}  // namespace platform
