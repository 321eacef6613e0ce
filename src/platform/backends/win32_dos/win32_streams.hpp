// Standard input and output as plain Win32 handles: bytes as they are, in no code
// page of their own.
#pragma once

#include "platform/faces/streams.hpp"

namespace platform {

/// Reads a handle; the end of a pipe counts as the end of the input.
class HandleInput final : public InputStream {
 public:
  explicit HandleInput(void* handle) : handle_(handle) {}
  std::ptrdiff_t Read(std::span<char> buffer) override;

 private:
  void* handle_;
};

/// Writes a handle whole.
class HandleOutput final : public OutputStream {
 public:
  explicit HandleOutput(void* handle) : handle_(handle) {}
  bool Write(std::string_view bytes) override;

 private:
  void* handle_;
};

}  // namespace platform
